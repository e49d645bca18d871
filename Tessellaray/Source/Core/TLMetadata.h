#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Extended attributes of files, read, written and removed as raw bytes; each owner of an
// attribute fixes its encoding. Names are the plain names ("com.tessellaray.Tessellaray.Rating");
// they live in the file system's "user." namespace. May run on any thread.
class TLMetadata
{
public:
    TLMetadata() = delete;

    // nullopt when the file or the attribute is missing or cannot be read; an attribute of
    // length 0 is an empty value.
    static std::optional<QByteArray> metadataForKey(const QString &key, const QString &path);
    // A value the file system finds too large is logged with its length.
    [[nodiscard]] static bool setMetadata(const QByteArray &value, const QString &key, const QString &path);
    // false also when the attribute was not there.
    static bool removeMetadataForKey(const QString &key, const QString &path);

    // The file's notes as the desktop keeps them: the download origin ("xdg.origin.url") as a
    // "Source" line and the comment ("xdg.comment") as the body, under "notes". Files here
    // carry no authors or keywords. nullopt when there are no notes.
    static std::optional<QVariantMap> normalizedSpotlightAttributesAtPath(const QString &path);
    // One of those attributes by its search-index name: "kMDItemWhereFroms" gives the download
    // origin as a list of one address, "kMDItemDescription" the comment. Invalid without a path,
    // without the attribute, and for every other name (authors, keywords: the desktop keeps none).
    static QVariant spotlightAttribute(const QString &name, const QString &path);
};
