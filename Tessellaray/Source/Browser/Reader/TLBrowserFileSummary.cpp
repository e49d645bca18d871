/*
 * Summarises a catalog file (preview, keywords, snapshot date, volumes, items) for a given
 * purpose, without loading it as a document. The first four bytes choose the path: known
 * signatures go to a reader of tagged records, everything else is tried as an object store. A
 * store's metadata is filtered by purpose, while an older file is walked once from front to back
 * and its values gathered into a map. That walk shares one reader whose position moves with each
 * record, so records must be taken in file order and unwanted lists skipped. The password check
 * uses the same two paths.
 */
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"

#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Errors/Error.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"

#include <QFile>

const QString TLBrowserFileSummary::storeModelIdentifier = QStringLiteral("com.tessellaray.tessellaray.browser");
// The older-file reader stores its values under these names; in a store's metadata only the
// preview key is looked up here.
const QString TLBrowserFileSummary::previewKey = QStringLiteral("com_tessellaray_Tessellaray_Preview");
const QString TLBrowserFileSummary::keywordsKey = QStringLiteral("kMDItemKeywords");
const QString TLBrowserFileSummary::snapshotDateKey = QStringLiteral("com_tessellaray_Tessellaray_SnapshotDate");
const QString TLBrowserFileSummary::sourceVolumesKey = QStringLiteral("com_tessellaray_Tessellaray_SourceVolumes");
const QString TLBrowserFileSummary::itemCountKey = QStringLiteral("com_tessellaray_Tessellaray_ItemCount");
const QString TLBrowserFileSummary::itemNamesKey = QStringLiteral("com_tessellaray_Tessellaray_ItemNames");
const QString TLBrowserFileSummary::itemNotesKey = QStringLiteral("com_tessellaray_Tessellaray_ItemNotes");
const QString TLBrowserFileSummary::userDataAuthorKey = QStringLiteral("auth");
const QString TLBrowserFileSummary::userDataSourceKey = QStringLiteral("srce");
const QString TLBrowserFileSummary::userDataDescriptionKey = QStringLiteral("desc");

namespace {

// Packs four characters with the first in the highest byte, so "BRSR" becomes 0x42525352. The
// parameter takes exactly four characters and the terminator, so a literal of another length does
// not compile.
constexpr quint32 fourCharacterCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
           | quint32(quint8(code[3]));
}

constexpr quint32 BRSR = fourCharacterCode("BRSR");
constexpr quint32 headerCount = fourCharacterCode("hed#");
constexpr quint32 previewTag = fourCharacterCode("prev");
constexpr quint32 passwordTag = fourCharacterCode("pwrd");
constexpr quint32 keywordsTag = fourCharacterCode("kwds");
constexpr quint32 snapshotDateTag = fourCharacterCode("sdat");
constexpr quint32 volumesTag = fourCharacterCode("vlms");
constexpr quint32 itemCount = fourCharacterCode("itm#");
constexpr quint32 itemRecordCount = fourCharacterCode("tag#");
constexpr quint32 userDataTag = fourCharacterCode("udat");
constexpr quint32 nameTag = fourCharacterCode("name");
constexpr quint16 version2 = 0x0200;

// A shorter file gives fewer bytes and one that cannot be opened gives none; neither matches a
// signature in isOlderFile().
QByteArray firstFourBytes(const QString &path)
{
    platform::RegularFile opened(path);
    QFile file;
    if (!opened.moveInto(file))
        return QByteArray();
    return file.read(4);
}

struct Record
{
    quint32 tag = 0;
    qint8 type = 0;
    QVariant value;

    // Tag and type must both match, so a known tag carrying an unexpected type of value is not
    // mistaken for the real record.
    bool is(quint32 wanted, qint8 wantedType) const { return tag == wanted && type == wantedType; }
};

// Moves the reader past the record; for a list that is only its head, with the list's own records
// still to come.
Record nextRecord(TLDeserializer &reader)
{
    Record record;
    record.value = reader.nextObjectAndTag(&record.tag, &record.type);
    return record;
}

bool isPasswordRecord(const Record &record)
{
    return record.is(passwordTag, TLDeserializer::DataType);
}

// A list head's count as the signed number the file means by it.
qint64 listCount(const Record &record)
{
    // 0xFFFFFFFF becomes -1, and a loop running while i < count then makes no turn. Read as
    // unsigned it would ask for over four billion turns.
    return qint32(record.value.toUInt());
}

// The source volumes: an archive of an array of strings, and nothing else.
std::optional<QStringList> volumeNames(const QByteArray &archive)
{
    const QVariant root = platform::KeyedUnarchiver::unarchivedObject(archive, {QStringLiteral("NSArray")});
    if (root.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList names;
    for (const QVariant &name : root.toList()) {
        // One element that is not a string rejects the whole list, so no partial list of volumes
        // is ever returned.
        if (name.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        names.append(name.toString());
    }
    return names;
}

} // namespace

bool TLBrowserFileSummary::isOlderFile(const QString &path)
{
    const QByteArray bytes = firstFourBytes(path);
    // Each signature appears in both byte orders: "RSRB" is "BRSR" reversed and "PANs" is "sNAP"
    // reversed. All four take the older path, but olderFileReader() goes on only with the BRSR
    // cookie.
    return bytes == "BRSR" || bytes == "RSRB" || bytes == "sNAP" || bytes == "PANs";
}

std::optional<QVariantMap> TLBrowserFileSummary::read(const QString &path, Purpose purpose, QString *error)
{
    // A pipe or a device handed to the desktop's tools would hold them forever.
    if (const platform::RegularFile opened(path); !opened.isOpen()) {
        if (error)
            *error = opened.error().localizedDescription();
        return std::nullopt;
    }
    if (isOlderFile(path))
        return readOlderFile(path, purpose);
    return readStore(path, purpose, error);
}

std::optional<QVariantMap> TLBrowserFileSummary::readStore(const QString &path, Purpose purpose, QString *error)
{
    platform::Error failure;
    QVariantMap metadata = platform::ObjectStore::metadataForStoreAtPath(path, &failure);
    // What the program would not open is no catalog here either.
    const platform::StoreModel model(storeModelIdentifier, storeModelVersion);
    // The second check runs only when metadata was read, so the first failure's message is not
    // overwritten. Clearing the map sends both failures through the one exit below.
    if (!metadata.isEmpty() && !platform::ObjectStore::isOpenableMetadata(metadata, model, path, &failure))
        metadata.clear();
    if (metadata.isEmpty()) {
        if (error)
            *error = failure.localizedDescription();
        return std::nullopt;
    }
    switch (purpose) {
    case Purpose::Thumbnail:
        // A store without a preview gives an empty map, not nullopt: the file was readable but has
        // no picture to show.
        return metadata.contains(previewKey) ? QVariantMap{{previewKey, metadata.value(previewKey)}} : QVariantMap();
    case Purpose::Preview:
        return metadata;
    case Purpose::Metadata:
        metadata.remove(previewKey);
        return metadata;
    }
    return metadata;
}

// Three answers: true or false when the file could be examined, nullopt when it could not be
// opened, recognised or read.
std::optional<bool> TLBrowserFileSummary::isPasswordProtected(const QString &path)
{
    if (const platform::RegularFile opened(path); !opened.isOpen())
        return std::nullopt;
    if (isOlderFile(path)) {
        const std::unique_ptr<TLDeserializer> reader = olderFileReader(path);
        if (!reader)
            return std::nullopt;
        const Record record = nextRecord(*reader);
        if (!record.is(headerCount, TLDeserializer::ListType))
            return false;
        const qint64 count = listCount(record);
        for (qint64 i = 0; i < count && !reader->atEnd(); ++i) {
            const Record header = nextRecord(*reader);
            if (isPasswordRecord(header))
                return true;
            // The list's records follow its head in the stream and must be passed over, or they
            // would be counted as header records.
            if (header.type == TLDeserializer::ListType)
                reader->skipTypedTags(listCount(header));
        }
        return false;
    }
    platform::Error failure;
    const QVariantMap metadata = platform::ObjectStore::metadataForStoreAtPath(path, &failure);
    const platform::StoreModel model(storeModelIdentifier, storeModelVersion);
    if (metadata.isEmpty() || !platform::ObjectStore::isOpenableMetadata(metadata, model, path, &failure))
        return std::nullopt;
    // The browser document's model: the password's hash sits in the clear beside the wrapped
    // key, and the document reads the last keyring.
    const QByteArray hash = platform::ObjectStore::lastDataForStoreAtPath(path, QStringLiteral("Keyring"),
                                                                         QStringLiteral("passwordHash"), &failure);
    // An empty hash means "no password" only if the read succeeded, so the failure is examined
    // before the hash.
    if (!failure.isNull())
        return std::nullopt;
    return !hash.isEmpty();
}

std::unique_ptr<TLDeserializer> TLBrowserFileSummary::olderFileReader(const QString &path)
{
    platform::RegularFile opened(path);
    auto file = std::make_unique<QFile>();
    if (!opened.moveInto(*file))
        return nullptr;
    // peek() leaves the position at the start, so the deserializer still finds the cookie. The
    // byte order must be known before the next line gives the file away to the reader.
    const bool littleEndian = !TLDeserializer::isBigEndianCookie(file->peek(4));
    std::unique_ptr<TLDeserializer> reader = TLDeserializer::deserializerWithFile(std::move(file), path, littleEndian);
    if (!reader || reader->cookie() != BRSR || reader->version() != version2)
        return nullptr;
    return reader;
}

std::optional<QVariantMap> TLBrowserFileSummary::readOlderFile(const QString &path, Purpose purpose)
{
    const std::unique_ptr<TLDeserializer> reader = olderFileReader(path);
    if (!reader)
        return std::nullopt;

    // A thumbnail takes only the preview, metadata only the details, and the preview card both.
    const bool takesPreview = purpose != Purpose::Metadata;
    const bool takesDetails = purpose != Purpose::Thumbnail;
    QVariantMap summary;
    // Set by a password record during the header walk; header values after that record and the
    // whole item part are then left out.
    bool isProtected = false;

    // Header records; counts read from the file never carry a loop beyond its end.
    Record record = nextRecord(*reader);
    const bool hasHeader = record.is(headerCount, TLDeserializer::ListType);
    if (hasHeader) {
        const qint64 count = listCount(record);
        for (qint64 i = 0; i < count && !reader->atEnd(); ++i) {
            const Record header = nextRecord(*reader);
            switch (header.tag) {
            case passwordTag:
                if (isPasswordRecord(header))
                    isProtected = true;
                break;
            case previewTag:
                if (takesPreview && header.type == TLDeserializer::DataType && !isProtected && header.value.isValid())
                    summary.insert(previewKey, header.value);
                break;
            case keywordsTag:
                // The keywords are one comma-separated string: "red,blue" gives two entries.
                // Spaces around a comma stay in the entries.
                if (takesDetails && header.type == TLDeserializer::StringType && !isProtected && header.value.isValid())
                    summary.insert(keywordsKey, header.value.toString().split(u','));
                break;
            case snapshotDateTag:
                if (takesDetails && header.type == TLDeserializer::DateType && !isProtected && header.value.isValid())
                    summary.insert(snapshotDateKey, header.value);
                break;
            case volumesTag:
                if (takesDetails && header.type == TLDeserializer::DataType && !isProtected) {
                    // An archive that does not hold a plain list of strings leaves the key out;
                    // the rest of the summary is still built.
                    if (const auto names = volumeNames(header.value.toByteArray()))
                        summary.insert(sourceVolumesKey, *names);
                }
                break;
            default:
                // In a header of three records whose first is a list of two, the two inner records
                // would use up the remaining turns if they were not skipped here, and the item
                // count would be sought in the wrong place.
                if (header.type == TLDeserializer::ListType)
                    reader->skipTypedTags(listCount(header));
                break;
            }
        }
    }
    // A thumbnail needs nothing beyond the header, so the items are not read.
    if (!takesDetails)
        return summary;

    // Without a header, the metadata reader takes the first record itself as the item count;
    // the preview card the record after it.
    if (hasHeader || purpose == Purpose::Preview)
        record = nextRecord(*reader);
    if (isProtected || !record.is(itemCount, TLDeserializer::ListType))
        return summary;
    summary.insert(itemCountKey, record.value);
    // The preview card shows the number of items only; walking them for names and notes is done
    // for metadata alone.
    if (purpose != Purpose::Metadata)
        return summary;

    // The two lists grow independently: an item without a description adds a name but no note, so
    // equal positions need not belong to the same item.
    QStringList names;
    QStringList notes;
    const qint64 items = listCount(record);
    for (qint64 item = 0; item < items && !reader->atEnd(); ++item) {
        const Record head = nextRecord(*reader);
        if (!head.is(itemRecordCount, TLDeserializer::ListType))
            continue;
        const qint64 count = listCount(head);
        // The head's count says how many fields belong to this item; reading exactly that many
        // leaves the reader at the next item's head.
        for (qint64 i = 0; i < count && !reader->atEnd(); ++i) {
            const Record field = nextRecord(*reader);
            if (field.is(userDataTag, TLDeserializer::DataType)) {
                // toMap() turns anything that is not a dictionary into an empty map, so such user
                // data simply yields no description.
                const QVariantMap userData = platform::PropertyList::read(field.value.toByteArray()).toMap();
                const QVariant description = userData.value(userDataDescriptionKey);
                if (description.metaType() == QMetaType::fromType<QString>())
                    notes.append(description.toString());
            } else if (field.is(nameTag, TLDeserializer::StringType)) {
                if (field.value.isValid())
                    names.append(field.value.toString());
            } else if (field.type == TLDeserializer::ListType) {
                // A nested list counts as one field of the item, so its contents are skipped to
                // keep the count in step.
                reader->skipTypedTags(listCount(field));
            }
        }
    }
    // Empty lists are not stored, so when one of these keys is present it holds at least one
    // entry.
    if (!names.isEmpty())
        summary.insert(itemNamesKey, names);
    if (!notes.isEmpty())
        summary.insert(itemNotesKey, notes);
    return summary;
}
