#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QVariantList>

// The credits of a picture or movie: "Textual", from its display rows.
class TLTextualMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "Textual"

    // Null when the rows hold no credits.
    static std::shared_ptr<TLTextualMetadataProvider> withProperties(const QVariantList &rows);

    QString kind() const override { return kindName; }
    bool populateWithProperties(const QVariantList &rows);

    QString album() const { return m_album; }
    QString author() const { return m_author; }
    QString caption() const { return m_caption; }
    QString copyright() const { return m_copyright; }
    QString date() const { return m_date; }
    QString software() const { return m_software; }
    QString title() const { return m_title; }

    // Which groups of fields the view shows.
    bool hasAlbumAuthorTitle() const { return !m_album.isNull() || !m_author.isNull() || !m_title.isNull(); }
    bool hasCaption() const { return !m_caption.isNull(); }
    bool hasCopyrightDateSoftware() const { return !m_copyright.isNull() || !m_date.isNull() || !m_software.isNull(); }

private:
    QString m_album;
    QString m_author;
    QString m_caption;
    QString m_copyright;
    QString m_date;
    QString m_software;
    QString m_title;
};
