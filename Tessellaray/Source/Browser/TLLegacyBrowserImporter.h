#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TLBrowserDocument;
class TLResourceFork;
class TLDeserializer;

namespace platform {
class Error;
}

// Converts an older catalog file into a new browser: recognises its family and version
// ("BRSR" tagged versions 1 and 2, "sNAP" untagged versions 2 to 4, in either byte order)
// and reads it into the document, one browser item per catalogued file whose alias record
// gives a bookmark. Counts read from the file never carry a loop past the end of the data.
// Runs once per conversion on the main thread; the document's undo registration is off.
class TLLegacyBrowserImporter
{
public:
    explicit TLLegacyBrowserImporter(TLBrowserDocument &document);

    // False, with *error set for a wrong cookie or version (code 3, or 2 for a tagged file
    // of a later version), a cancelled password prompt (code 4), and without an error for a
    // file that does not open, is shorter than its header, or whose tagged item list is
    // broken.
    [[nodiscard]] bool importFileAtPath(const QString &path, platform::Error *error);

    // A thumbnail of an older file shows the picture as its window state showed it; this is
    // the JPEG re-rendered through the inverse of that transform, so that the browser, which
    // applies the window state when it shows the thumbnail, shows it as before. The data
    // unchanged when the state has no transform or the picture does not render.
    static QByteArray thumbnailDataCorrectedForWindowState(const QByteArray &jpeg, const QVariantMap &windowState);
    // Notes from an item's source, author and description.
    static QString notes(const QString &source, const QString &author, const QString &description);

private:
    // One catalogued file as read: its attribute values, keywords and thumbnail.
    struct Item
    {
        QVariantMap values;
        QStringList keywords;
        QByteArray thumbnail;
    };

    bool readTaggedVersion1(TLDeserializer &reader);
    bool readTaggedVersion2(TLDeserializer &reader, platform::Error *error);
    bool readUntaggedVersion2To3(TLDeserializer &reader);
    bool readUntaggedVersion4(TLDeserializer &reader);
    // Runs the password prompt of a protected tagged file; false when it was cancelled.
    bool unlock(const QByteArray &verifier, platform::Error *error);
    void setAlias(Item &item, const QByteArray &alias) const;
    void createItem(const Item &item);
    // The browser's preview from the file's resource fork (empty when the fork has none);
    // without a fork it is left alone, or cleared.
    void setPreview(const std::optional<TLResourceFork> &fork, bool clearWithoutFork);
    // The snapshot date becomes the file's creation date, when it is known.
    void setSnapshotDateFromFile(bool onlyWithPreview);

    TLBrowserDocument &m_document;
    QString m_path;
    qint32 m_created = 0;
};
