#pragma once

#include "Tessellaray/Source/Core/TLTagCollection.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// What we know about one file when a document or browser takes it in: a bookmark to find it
// again, its dates and size, its volume and server, its rating and tags and, when the user
// collects them, its notes. A value: copy it freely; its owner may set any part of it.
class TLFileInfo
{
public:
    // Every part absent or zero.
    TLFileInfo() = default;
    // Filled from the file; what cannot be read keeps the empty value (dates 1970-01-01 UTC).
    // Without withBookmark the bookmark stays null: it costs as much as all the rest, and a
    // browser taking in thousands of files makes each one's when it first needs it.
    explicit TLFileInfo(const QString &path, bool withBookmark = true);
    static TLFileInfo fileInfoWithPath(const QString &path) { return TLFileInfo(path); }

    // Null when absent.
    QByteArray bookmark() const { return m_bookmark; }
    void setBookmark(const QByteArray &bookmark) { m_bookmark = bookmark; }
    QDateTime creationDate() const { return m_creationDate; }
    void setCreationDate(const QDateTime &date) { m_creationDate = date; }
    QDateTime modificationDate() const { return m_modificationDate; }
    void setModificationDate(const QDateTime &date) { m_modificationDate = date; }
    quint64 fileSize() const { return m_fileSize; }
    void setFileSize(quint64 size) { m_fileSize = size; }
    qint8 rating() const { return m_rating; }
    void setRating(qint8 rating) { m_rating = rating; }
    TLTagCollection tags() const { return m_tags; }
    void setTags(const TLTagCollection &tags) { m_tags = tags; }
    std::optional<QVariantMap> spotlightAttributes() const { return m_spotlightAttributes; }
    void setSpotlightAttributes(const std::optional<QVariantMap> &attributes) { m_spotlightAttributes = attributes; }
    // Null for files on local volumes.
    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    qint16 volume() const { return m_volume; }
    void setVolume(qint16 volume) { m_volume = volume; }

    // The date of files whose date cannot be read.
    static QDateTime unknownDate();

private:
    QByteArray m_bookmark;
    QDateTime m_creationDate = unknownDate();
    QDateTime m_modificationDate = unknownDate();
    quint64 m_fileSize = 0;
    qint8 m_rating = 0;
    TLTagCollection m_tags;
    std::optional<QVariantMap> m_spotlightAttributes;
    QString m_host;
    qint16 m_volume = 0;
};
