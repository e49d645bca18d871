#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

// The credits of a picture or movie: album, author and title; the caption; copyright, date
// and software, each group hidden when it is empty. Long texts stop at a few lines.
class TLTextualMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLTextualMetadataViewController(QWidget *parent = nullptr);
    TLMetadataTextField *albumField() const { return m_albumField; }
    TLMetadataTextField *authorField() const { return m_authorField; }
    TLMetadataTextField *captionField() const { return m_captionField; }
    TLMetadataTextField *copyrightField() const { return m_copyrightField; }
    TLMetadataTextField *titleField() const { return m_titleField; }

protected:
    void updateFromProvider() override;

private:
    TLMetadataTextField *m_albumField;
    TLMetadataTextField *m_authorField;
    TLMetadataTextField *m_titleField;
    TLMetadataTextField *m_captionField;
    TLMetadataTextField *m_copyrightField;
    TLMetadataTextField *m_dateField;
    TLMetadataTextField *m_softwareField;
};
