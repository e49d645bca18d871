#pragma once

#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"

// A thumbnail cell with the object's name under the picture and a line of information under
// the name: the name cut in the middle when too long, the information as fits a details line.
class TLThumbnailFilenameItem : public TLThumbnailImageItem
{
public:
    QString name() const { return m_name; }
    QString info() const { return m_info; }

    void resetConnections() override;
    QRect thumbnailRect(const QRect &frame) const override;
    // The name and info lines in a cell at `frame`.
    QRect nameRect(const QRect &frame) const;
    QRect infoRect(const QRect &frame) const;
    void draw(QPainter &painter, const QRect &frame) override;

private:
    int textHeight() const;

    QString m_name;
    QString m_info;
};
