#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class TLDeserializer;

// What programs outside Tessellaray (the desktop's thumbnailer, the metadata extractor) read of
// a catalog file without opening it as a document: a summary under the store-metadata keys,
// from the metadata table of a current catalog or from the header and items of an older
// tagged file of version 2. The file is only read: a store is opened read-only. Nothing is
// kept between calls, so calls may run on any threads.
class TLBrowserFileSummary
{
public:
    // Keys of the summary (the store-metadata keys the browser writes on every save).
    static const QString previewKey;       // "com_tessellaray_Tessellaray_Preview"
    static const QString keywordsKey;      // "kMDItemKeywords"
    static const QString snapshotDateKey;  // "com_tessellaray_Tessellaray_SnapshotDate"
    static const QString sourceVolumesKey; // "com_tessellaray_Tessellaray_SourceVolumes"
    static const QString itemCountKey;     // "com_tessellaray_Tessellaray_ItemCount"
    static const QString itemNamesKey;     // "com_tessellaray_Tessellaray_ItemNames"
    static const QString itemNotesKey;     // "com_tessellaray_Tessellaray_ItemNotes"
    // The user-data keys of an older file's item records.
    static const QString userDataAuthorKey;      // "auth"
    static const QString userDataSourceKey;      // "srce"
    static const QString userDataDescriptionKey; // "desc"

    // The store model of current catalogs: its identifier and the version of the newest
    // schema this build reads (the browser document's model carries the same).
    static const QString storeModelIdentifier; // "com.tessellaray.tessellaray.browser"
    static constexpr int storeModelVersion = 1;

    // What the reader takes, by who asks.
    enum class Purpose {
        Thumbnail, // the preview only
        Preview,   // the preview card: everything but the item names and notes
        Metadata,  // everything but the preview, with the item names and notes
    };

    // Whether the file's first four bytes are those of an older record file ("BRSR", "sNAP",
    // or either reversed).
    static bool isOlderFile(const QString &path);

    // The summary, or nothing when the file is no readable catalog: a store that does not open
    // or that the program would refuse, being of another model or a newer version (then *error
    // describes it), an older file shorter than its header, or one that is not a
    // tagged file of version 2. A password-protected older file gives what precedes its
    // password record.
    static std::optional<QVariantMap> read(const QString &path, Purpose purpose, QString *error = nullptr);

    // Whether the catalog asks for a password before it opens, read without the password from
    // its keyring (an older file: from its header's password record). nullopt when the file is
    // no catalog that can be read.
    static std::optional<bool> isPasswordProtected(const QString &path);

private:
    static std::optional<QVariantMap> readStore(const QString &path, Purpose purpose, QString *error);
    static std::optional<QVariantMap> readOlderFile(const QString &path, Purpose purpose);
    // A reader past the header of an older tagged file of version 2; null for anything else.
    static std::unique_ptr<TLDeserializer> olderFileReader(const QString &path);
};
