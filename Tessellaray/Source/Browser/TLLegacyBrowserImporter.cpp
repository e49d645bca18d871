/*
 * Turns older browser files into items of the document it is given. The first four bytes settle
 * the byte order, then cookie and version pick one of four readers: two for untagged entries, one
 * for sized tags and one for typed records. Each reader collects an entry's values in a plain Item
 * and passes it to one shared step that makes the stored object; aliases, notes and thumbnails
 * have shared steps too. The path and the running index are set afresh for each import. A reader
 * that stops early leaves in the document what it has put there so far.
 */
#include "Tessellaray/Source/Browser/TLLegacyBrowserImporter.h"

#include "Platform/Bookmarks/AliasRecord.h"
#include "Platform/Errors/Error.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Values/PropertyList.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"
#include "Tessellaray/Source/Browser/Reader/TLLegacyPicture.h"
#include "Tessellaray/Source/Browser/Reader/TLResourceFork.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLLegacyWindowState.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>
#include <QTimeZone>

#include <memory>

namespace {

// Packs four characters into one number, the first in the highest byte: "itm#" becomes 0x69746D23.
// The five places are the four characters and the closing zero, so a shorter or longer literal
// does not compile. Going through quint8 keeps a character above 127 from spreading its sign into
// the higher bytes.
constexpr quint32 code(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8
           | quint32(quint8(text[3]));
}

constexpr quint32 taggedCookie = code("BRSR");
constexpr quint32 untaggedCookie = code("sNAP");
constexpr quint16 taggedVersion1 = 0x0100;
constexpr quint16 taggedVersion2 = 0x0200;
const QString folderType = QStringLiteral("'fold'");

// Dates of the older system count seconds from the start of 1904; they are taken as UTC.
QDateTime dateSince1904(quint32 seconds)
{
    static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The unsigned count is widened before it is added, so dates run on into 2040 instead of
    // turning negative after 2^31 seconds. A count of 86400 is 2 January 1904.
    return epoch.addSecs(qint64(seconds));
}

void setError(platform::Error *error, int type, const QString &path)
{
    if (error)
        *error = TLError::errorWithType(type, path);
}

// A property list of the wanted shape, or nothing: data that does not decode, or decodes to
// something else, leaves its attribute unset.
std::optional<QVariantMap> dictionaryFromPropertyList(const QVariant &data)
{
    // The exact type is asked for, because QVariant would also convert a string to bytes.
    if (data.metaType() != QMetaType::fromType<QByteArray>())
        return std::nullopt;
    QString problem;
    const QVariant value = platform::PropertyList::read(data.toByteArray(), &problem);
    // This also catches data that did not decode to a map at all; the reader's message is dropped,
    // since a bad attribute does not stop the import.
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return value.toMap();
}

QString stringValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // A value of another type, such as a number, gives an empty string rather than its converted
    // text.
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

// One typed record of a tagged version 2 file.
struct Record
{
    quint32 tag = 0;
    qint8 type = TLDeserializer::DataType;
    QVariant value;
    // Tag and type must both fit, so a known tag with an unexpected type is not mistaken for the
    // wanted list.
    bool is(quint32 wanted, qint8 wantedType) const { return tag == wanted && type == wantedType; }
    // The count of a list head; 0 when it has none.
    quint32 count() const { return value.isValid() ? value.toUInt() : 0; }
};

Record nextRecord(TLDeserializer &reader)
{
    Record record;
    record.value = reader.nextObjectAndTag(&record.tag, &record.type);
    return record;
}

// Text fields of an untagged version 4 entry: a 16-bit length, then the bytes.
std::optional<QString> untaggedText(TLDeserializer &reader)
{
    // The length is read as the argument, so the reader already stands at the text when the call
    // begins.
    return reader.readStringOfUnknownEncodingWithSize(reader.readShort());
}

} // namespace

TLLegacyBrowserImporter::TLLegacyBrowserImporter(TLBrowserDocument &document)
    : m_document(document)
{
}

bool TLLegacyBrowserImporter::importFileAtPath(const QString &path, platform::Error *error)
{
    // Kept beyond the opening of the file: the readers need it for the resource fork, the aliases,
    // the password prompt and the file's creation date.
    m_path = path;
    m_created = 0;
    platform::RegularFile opened(path);
    auto file = std::make_unique<QFile>();
    if (!opened.moveInto(*file)) {
        if (error)
            *error = opened.error();
        return false;
    }
    // Peeking leaves the bytes in place for the deserializer, which takes over the file next. It
    // has to happen first, because the file pointer is empty after the move.
    const bool littleEndian = !TLDeserializer::isBigEndianCookie(file->peek(4));
    const std::unique_ptr<TLDeserializer> reader =
        TLDeserializer::deserializerWithFile(std::move(file), path, littleEndian);
    if (!reader) {
        // Too short to hold even the header: say so rather than fail without a word.
        setError(error, TLError::CouldNotOpen, path);
        return false;
    }
    if (reader->cookie() == untaggedCookie) {
        switch (reader->version()) {
        case 2:
        case 3: return readUntaggedVersion2To3(*reader);
        case 4: return readUntaggedVersion4(*reader);
        default: setError(error, TLError::CouldNotOpen, path); return false;
        }
    }
    if (reader->cookie() == taggedCookie) {
        switch (reader->version()) {
        case taggedVersion2: return readTaggedVersion2(*reader, error);
        case taggedVersion1: return readTaggedVersion1(*reader);
        // An unknown version under this cookie is reported as made by a newer version; under the
        // untagged cookie it is reported as a file that could not be opened.
        default: setError(error, TLError::CreatedWithNewerVersion, path); return false;
        }
    }
    setError(error, TLError::CouldNotOpen, path);
    return false;
}

// --- Tagged version 2 -----------------------------------------------------------------------

bool TLLegacyBrowserImporter::readTaggedVersion2(TLDeserializer &reader, platform::Error *error)
{
    // Comes from the header, and the items refer to its entries by position, so the header has to
    // be read before them.
    QStringList keywordList;
    QByteArray verifier;
    Record record = nextRecord(reader);
    // The header list is optional: without it, the record just read is itself tested as the head
    // of the item list further down.
    if (record.is(code("hed#"), TLDeserializer::ListType)) {
        const quint32 count = record.count();
        // The count comes from the file, so the end of the data also ends the loop.
        for (quint32 i = 0; i < count && !reader.atEnd(); ++i) {
            const Record header = nextRecord(reader);
            switch (header.tag) {
            case code("alst"):
                if (header.type == TLDeserializer::DataType) {
                    if (const std::optional<QVariantMap> settings = dictionaryFromPropertyList(header.value))
                        m_document.setAlbumSettings(*settings);
                }
                break;
            case code("csst"):
            case code("prst"):
                break;
            case code("kwds"):
                // Empty pieces are kept, because items name keywords by position: in "a,,c" index
                // 2 must still mean c.
                if (header.type == TLDeserializer::StringType && header.value.isValid())
                    keywordList = header.value.toString().split(QLatin1Char(','));
                break;
            case code("prev"):
                if (header.type == TLDeserializer::DataType && header.value.isValid())
                    m_document.setThumbnail(TLThumbnail::thumbnailWithData(header.value.toByteArray()));
                break;
            case code("pwrd"):
                if (header.type == TLDeserializer::DataType)
                    verifier = header.value.toByteArray();
                break;
            case code("sdat"):
                if (header.type == TLDeserializer::DateType && header.value.isValid())
                    m_document.setSnapshotDate(header.value.toDateTime());
                break;
            default:
                // A list head brings its count but not its members. They are skipped here, or they
                // would be read as further header records.
                if (header.type == TLDeserializer::ListType)
                    reader.skipTypedTags(header.count());
                break;
            }
        }
        record = nextRecord(reader);
    }
    // Asked before the first item is made, so a refused password leaves the document without items
    // from this file.
    if (!verifier.isEmpty() && !unlock(verifier, error))
        return false;
    if (!record.is(code("itm#"), TLDeserializer::ListType))
        return false;

    const quint32 items = record.count();
    for (quint32 i = 0; i < items; ++i) {
        // Past the end of the data the record is empty, so a cut list fails here.
        const Record head = nextRecord(reader);
        if (!head.is(code("tag#"), TLDeserializer::ListType))
            return false;
        Item item;
        QVariantMap userData;
        const quint32 fields = head.count();
        for (quint32 f = 0; f < fields && !reader.atEnd(); ++f) {
            const Record field = nextRecord(reader);
            const QVariant &value = field.value;
            // Stores a value only when its record has the expected type; otherwise the attribute
            // stays unset and is not filled by conversion.
            const auto setIf = [&](qint8 type, const QString &attribute) {
                if (field.type == type && value.isValid())
                    item.values.insert(attribute, value);
            };
            switch (field.tag) {
            case code("adat"): setIf(TLDeserializer::DateType, QStringLiteral("archiveDate")); break;
            case code("cdat"): setIf(TLDeserializer::DateType, QStringLiteral("creationDate")); break;
            case code("mdat"): setIf(TLDeserializer::DateType, QStringLiteral("modificationDate")); break;
            case code("drtn"): setIf(TLDeserializer::StringType, QStringLiteral("durationString")); break;
            case code("labl"): setIf(TLDeserializer::IntegerType, QStringLiteral("label")); break;
            case code("rtng"): setIf(TLDeserializer::IntegerType, QStringLiteral("rating")); break;
            case code("size"): setIf(TLDeserializer::IntegerType, QStringLiteral("fileSize")); break;
            case code("type"): setIf(TLDeserializer::StringType, QStringLiteral("type")); break;
            case code("alis"):
                if (field.type == TLDeserializer::DataType && value.isValid())
                    setAlias(item, value.toByteArray());
                break;
            case code("dims"):
                if (field.type == TLDeserializer::SizeType && value.isValid()) {
                    const QSizeF size = value.toSizeF();
                    item.values.insert(QStringLiteral("dimensions"),
                                       platform::stringFromSize({size.width(), size.height()}));
                }
                break;
            case code("kwix"):
                if (field.type == TLDeserializer::StringType && value.isValid()) {
                    // With the header list "cat,dog,sun", the text "2, 0, 7" gives sun and cat,
                    // and 7 is skipped. An empty or non-numeric piece names no keyword here,
                    // unlike in the shared list's index reading, where it counts as 0.
                    for (const QString &part : value.toString().split(QLatin1Char(','))) {
                        bool ok = false;
                        const qint64 index = part.trimmed().toLongLong(&ok);
                        if (ok && index >= 0 && index < keywordList.size())
                            item.keywords.append(keywordList.at(index));
                    }
                }
                break;
            case code("thjp"):
                if (field.type == TLDeserializer::DataType && value.isValid())
                    item.thumbnail = value.toByteArray();
                break;
            case code("meta"):
            case code("wins"):
            case code("udat"):
                if (field.type == TLDeserializer::DataType) {
                    // The three tags share one decoding. The "udat" map is held back until the
                    // entry's fields are read, because its texts go into the notes and not into an
                    // attribute of their own.
                    if (const std::optional<QVariantMap> map = dictionaryFromPropertyList(value)) {
                        if (field.tag == code("udat"))
                            userData = *map;
                        else
                            item.values.insert(field.tag == code("meta") ? QStringLiteral("metadata")
                                                                          : QStringLiteral("windowState"),
                                               *map);
                    }
                }
                break;
            default:
                // The members of an unknown list are passed over, so that they do not count as
                // fields of this item.
                if (field.type == TLDeserializer::ListType)
                    reader.skipTypedTags(field.count());
                break;
            }
        }
        const QString text = notes(stringValue(userData, QStringLiteral("srce")),
                                   stringValue(userData, QStringLiteral("auth")),
                                   stringValue(userData, QStringLiteral("desc")));
        if (!text.isEmpty())
            item.values.insert(QStringLiteral("notes"), text);
        createItem(item);
    }
    return true;
}

// Asks for the password and answers whether the import may go on. On refusal or a wrong password
// the error names the file; on success the document is given the same password for its own
// encryption.
bool TLLegacyBrowserImporter::unlock(const QByteArray &verifier, platform::Error *error)
{
    const QString prompt = QCoreApplication::translate("TLLegacyBrowserImporter", "Enter password to open \"%1\".")
                               .arg(QFileInfo(m_path).fileName());
    // The verifier is the password encrypted with itself.
    const auto check = [verifier](const QString &typed) {
        const QByteArray plain = TLData::dataDecryptedWithLegacyPassword(verifier, typed);
        return !plain.isNull() && QString::fromUtf8(plain) == typed;
    };
    const std::optional<QString> answer = TLBrowserDocument::askForPassword(prompt, check, nullptr);
    // The answer is tested here as well, so that going on rests on the verifier and not on how the
    // prompt used the check.
    if (!answer || !check(*answer)) {
        setError(error, TLError::WrongPassword, m_path);
        return false;
    }
    m_document.encryptWithPassword(*answer);
    return true;
}

// --- Tagged version 1 -----------------------------------------------------------------------

bool TLLegacyBrowserImporter::readTaggedVersion1(TLDeserializer &reader)
{
    // Read as a signed number: a count above 32767 turns negative and the loop does not run.
    const auto topLevel = qint16(reader.readShort());
    quint32 items = 0;
    for (qint16 i = 0; i < topLevel && !reader.atEnd(); ++i) {
        quint32 size = 0;
        // Only the item count is taken from this record and the rest of its size is skipped; the
        // entries are read after the top-level records. Asking for at least 4 bytes keeps the
        // unsigned size - 4 from wrapping around to a huge skip.
        if (reader.nextTagAndSize(&size) == code("itm#") && size >= 4) {
            items = reader.readInt();
            reader.advanceOffset(size - 4);
        } else {
            reader.advanceOffset(size);
        }
    }
    for (quint32 i = 0; i < items && !reader.atEnd(); ++i) {
        quint32 headSize = 0;
        if (reader.nextTagAndSize(&headSize) != code("tag#"))
            continue;
        Item item;
        // Fields can come in any order, so the ones that depend on each other are gathered here
        // and combined after the loop.
        quint16 width = 0, height = 0;
        QString author, comment, source;
        QByteArray picture;
        QVariantMap windowState;
        const auto fields = qint16(reader.readShort());
        for (qint16 f = 0; f < fields && !reader.atEnd(); ++f) {
            quint32 size = 0;
            const quint32 tag = reader.nextTagAndSize(&size);
            // Takes the field's whole size off the reader; text that cannot be read becomes empty,
            // which the steps below treat like a missing field.
            const auto text = [&reader, size] { return reader.readStringWithSize(size).value_or(QString()); };
            switch (tag) {
            case code("adat"): item.values.insert(QStringLiteral("archiveDate"), dateSince1904(reader.readInt())); break;
            case code("cdat"): item.values.insert(QStringLiteral("creationDate"), dateSince1904(reader.readInt())); break;
            case code("mdat"): item.values.insert(QStringLiteral("modificationDate"), dateSince1904(reader.readInt())); break;
            case code("alis"): setAlias(item, reader.readDataWithSize(size)); break;
            case code("auth"): author = text(); break;
            case code("cmnt"): comment = text(); break;
            case code("url "): source = text(); break;
            case code("dimh"): width = reader.readShort(); break;
            case code("dimv"): height = reader.readShort(); break;
            case code("keyw"): {
                const QString keywords = text();
                // This version writes the keywords themselves, not indexes, so empty pieces carry
                // no position and are dropped.
                item.keywords = keywords.split(QLatin1Char(','), Qt::SkipEmptyParts);
                break;
            }
            // The label is the low byte taken as signed: 0x0002 gives 2 and 0x00FF gives -1.
            case code("labl"): item.values.insert(QStringLiteral("label"), int(qint8(quint8(reader.readShort() & 0xFF)))); break;
            case code("size"): item.values.insert(QStringLiteral("fileSize"), quint64(reader.readInt())); break;
            case code("type"): item.values.insert(QStringLiteral("type"), TLString::typeStringWithOSType(reader.readInt())); break;
            case code("thjp"): item.thumbnail = reader.readDataWithSize(size); break;
            // Kept apart from the "thjp" data, because this picture still has to be corrected by a
            // window state that may follow it.
            case code("thum"): picture = TLLegacyPicture::jpegDataInPICTData(reader.readDataWithSize(size)); break;
            case code("vie#"): windowState = TLLegacyWindowState::fromTaggedData(reader); break;
            // Skipping by the stored size brings the reader to the next tag, whatever the unknown
            // field holds.
            default: reader.advanceOffset(size); break;
            }
        }
        if (width != 0 && height != 0)
            item.values.insert(QStringLiteral("dimensions"), platform::stringFromSize({double(width), double(height)}));
        const QString text = notes(source, author, comment);
        if (!text.isEmpty())
            item.values.insert(QStringLiteral("notes"), text);
        if (!windowState.isEmpty()) {
            // Needs the width and height, and changes the map in place, so it comes after the
            // field loop and before the map is stored.
            TLLegacyWindowState::convertCropRect(windowState, width, height);
            item.values.insert(QStringLiteral("windowState"), windowState);
        }
        // The corrected picture replaces any "thjp" data, which is otherwise used as it was read.
        if (!picture.isEmpty())
            item.thumbnail = thumbnailDataCorrectedForWindowState(picture, windowState);
        createItem(item);
    }
    // The preview has to be set before the date, because the date step, called with true, looks at
    // the document's thumbnail.
    setPreview(TLResourceFork::forFile(m_path), false);
    setSnapshotDateFromFile(true);
    return true;
}

// --- Untagged versions ----------------------------------------------------------------------

bool TLLegacyBrowserImporter::readUntaggedVersion2To3(TLDeserializer &reader)
{
    const std::optional<TLResourceFork> fork = TLResourceFork::forFile(m_path);
    const auto count = qint16(reader.readShort());
    reader.advanceOffset(8);
    // Holds until an entry that is not a folder turns out to have no window state, or the file
    // ends early.
    bool snapshot = true;
    // Counts from 1, because n is also the number by which the entry's thumbnail is looked up in
    // the fork. It is wider than count, so that it can pass a count of 32767 and end the loop.
    for (qint32 n = 1; n <= count; ++n) {
        // An entry cut off by the end of the file has no window state: the file is then no
        // snapshot.
        if (reader.atEnd()) {
            snapshot = false;
            break;
        }
        Item item;
        const QString type = TLString::typeStringWithOSType(reader.readInt());
        item.values.insert(QStringLiteral("type"), type);
        item.values.insert(QStringLiteral("label"), int(reader.readShort()));
        // Read and dropped, to bring the reader to the full screen flag that follows.
        reader.readBoolean();
        const bool fullScreen = reader.readBoolean() != 0;
        setAlias(item, reader.readDataWithSize(reader.readInt()));
        QVariantMap windowState =
            TLLegacyWindowState::fromUntaggedData(reader.readDataWithSize(TLLegacyWindowState::untaggedBlockSize));
        // A folder makes no item, but its fields are read all the same: the next entry begins
        // right after them, and n has to count the folder too.
        const bool folder = type == folderType;
        if (!windowState.isEmpty()) {
            if (fullScreen)
                windowState.insert(TLWindowStateFullScreenKey, true);
            item.values.insert(QStringLiteral("windowState"), windowState);
        } else if (!folder) {
            snapshot = false;
        }
        if (fork) {
            const QByteArray picture = TLLegacyPicture::entryThumbnailJPEG(*fork, n);
            if (!picture.isEmpty())
                item.thumbnail = thumbnailDataCorrectedForWindowState(picture, windowState);
        }
        if (!folder)
            createItem(item);
    }
    setPreview(fork, true);
    // Here the window states decide whether the file is a snapshot, so the date is set whether or
    // not there is a preview.
    if (snapshot)
        setSnapshotDateFromFile(false);
    return true;
}

bool TLLegacyBrowserImporter::readUntaggedVersion4(TLDeserializer &reader)
{
    const auto count = qint16(reader.readShort());
    reader.advanceOffset(8);
    for (qint16 i = 0; i < count && !reader.atEnd(); ++i) {
        Item item;
        const QString type = TLString::typeStringWithOSType(reader.readInt());
        item.values.insert(QStringLiteral("type"), type);
        item.values.insert(QStringLiteral("label"), int(reader.readShort()));
        item.values.insert(QStringLiteral("fileSize"), quint64(reader.readInt()));
        item.values.insert(QStringLiteral("creationDate"), dateSince1904(reader.readInt()));
        item.values.insert(QStringLiteral("modificationDate"), dateSince1904(reader.readInt()));
        const quint16 width = reader.readShort();
        const quint16 height = reader.readShort();
        item.values.insert(QStringLiteral("dimensions"), platform::stringFromSize({double(width), double(height)}));
        const bool fullScreen = reader.readBoolean() != 0;
        setAlias(item, reader.readDataWithSize(reader.readInt()));
        QVariantMap windowState = TLLegacyWindowState::fromUntaggedData(reader.readDataWithSize(reader.readInt()));
        // A block with a 16-bit length that is not used; reading it brings the reader to the
        // texts.
        reader.readDataWithSize(reader.readShort());
        // The four texts are read in the order they are stored, author before source, although the
        // notes put the source first. Swapping two of these lines would swap their contents.
        const QString author = untaggedText(reader).value_or(QString());
        const QString source = untaggedText(reader).value_or(QString());
        const QString comment = untaggedText(reader).value_or(QString());
        const QString keywords = untaggedText(reader).value_or(QString());
        const QByteArray picture = TLLegacyPicture::jpegDataInPICTData(reader.readDataWithSize(reader.readInt()));

        const QString text = notes(source, author, comment);
        if (!text.isEmpty())
            item.values.insert(QStringLiteral("notes"), text);
        // The separator is a comma with a space: "sea, sky" gives two keywords, while "sea,sky"
        // stays one.
        item.keywords = keywords.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (!windowState.isEmpty()) {
            // Done before the map is stored, since the item receives the map as it is at that
            // moment.
            TLLegacyWindowState::convertCropRect(windowState, width, height);
            if (fullScreen)
                windowState.insert(TLWindowStateFullScreenKey, true);
            item.values.insert(QStringLiteral("windowState"), windowState);
        }
        if (!picture.isEmpty())
            item.thumbnail = thumbnailDataCorrectedForWindowState(picture, windowState);
        if (type != folderType)
            createItem(item);
    }
    setPreview(TLResourceFork::forFile(m_path), false);
    setSnapshotDateFromFile(true);
    return true;
}

// --- Shared steps ---------------------------------------------------------------------------

QString TLLegacyBrowserImporter::notes(const QString &source, const QString &author, const QString &description)
{
    QString text;
    // Both places are filled by one call, so a "%2" inside the text of a source or an author is
    // left as it is.
    const QString entry = QStringLiteral("%1: %2\r\r");
    if (!source.isEmpty())
        text += entry.arg(QCoreApplication::translate("TLLegacyBrowserImporter", "Source"), source);
    if (!author.isEmpty())
        text += entry.arg(QCoreApplication::translate("TLLegacyBrowserImporter", "Author"), author);
    text += description;
    // Without a description the last separator has nothing to separate. Source "Web" and
    // description "Sea" give "Source: Web\r\rSea"; source "Web" alone gives "Source: Web".
    if (text.endsWith(QLatin1String("\r\r")))
        text.chop(2);
    return text;
}

// Stores the bookmark made from the alias, with this file's path as the context. An alias that
// gives none leaves the item without a bookmark, and then no object is made for it.
void TLLegacyBrowserImporter::setAlias(Item &item, const QByteArray &alias) const
{
    QString storedPath;
    const QByteArray bookmark = platform::AliasRecord::bookmarkWithAliasData(alias, m_path, &storedPath);
    if (bookmark.isEmpty())
        return;
    item.values.insert(QStringLiteral("bookmark"), bookmark);
    if (!storedPath.isEmpty())
        item.values.insert(QStringLiteral("storedPath"), storedPath);
}

// Makes the stored object for one entry. An entry without a bookmark is left out before it takes
// an index, so the indexes run from 0 without gaps in the order of the file.
void TLLegacyBrowserImporter::createItem(const Item &item)
{
    platform::ObjectStore *store = m_document.store();
    if (!store || !item.values.contains(QStringLiteral("bookmark")))
        return;
    auto browserItem = std::static_pointer_cast<TLBrowserItem>(store->insertObject(TLBrowserItem::entityName));
    browserItem->setIndex(m_created++);
    // The keys collected by the readers are the attribute names of the entity, so a new attribute
    // needs no change here.
    for (auto value = item.values.cbegin(); value != item.values.cend(); ++value)
        browserItem->setValue(value.key(), value.value());
    if (!item.thumbnail.isEmpty()) {
        browserItem->setThumbnail(std::shared_ptr<TLThumbnail>(TLThumbnail::thumbnailWithData(item.thumbnail)));
        // The imported picture counts as current; an item that gets an empty thumbnail keeps the
        // flag it was made with.
        browserItem->setThumbnailNeedsUpdate(false);
    } else {
        browserItem->setThumbnail(std::shared_ptr<TLThumbnail>(TLThumbnail::thumbnail()));
    }
    // Comes after the loop and the branch above, when the window state and the thumbnail are both
    // set.
    browserItem->syncThumbnailWithWindowState(true);
    if (item.keywords.isEmpty())
        return;
    QList<platform::StoredObjectPtr> keywords;
    // Goes through the shared list, so imported keywords also join the ones the person knows. The
    // answer holds the known ones as well, so the item gets those too.
    for (const QString &keyword : TLKeywordList::shared()->addKeywords(item.keywords)) {
        if (platform::StoredObjectPtr object = m_document.keywordObjectForKeyword(keyword, true))
            keywords.append(object);
    }
    browserItem->setObjects(QStringLiteral("keywords"), keywords);
}

// Renders the picture through the inverse of the window state's transform, to undo that transform.
// The given data comes back unchanged when there is nothing to undo, when it yields no image, or
// when the rendering is empty.
QByteArray TLLegacyBrowserImporter::thumbnailDataCorrectedForWindowState(const QByteArray &jpeg,
                                                                        const QVariantMap &windowState)
{
    TLTransform transform = TLWindowState::transformForWindowState(windowState);
    if (!transform.transformed())
        return jpeg;
    transform.invert();
    TLThumbnail thumbnail(jpeg);
    const std::shared_ptr<TLImage> image = thumbnail.image();
    if (!image)
        return jpeg;
    // A sideways transform exchanges the sides, so a picture of 160 by 120 is rendered at 120 by
    // 160.
    platform::Size size = image->naturalSize();
    if (transform.sideways())
        size = platform::Size{size.height, size.width};
    const QByteArray rendered = image->thumbnailJPEGDataWithSize(
        size, transform.affineTransformWithSize(size, image->dpi()), nullptr,
        TLPreferences::floatForKey(::ThumbnailQuality));
    return rendered.isEmpty() ? jpeg : rendered;
}

// With a fork, the document's thumbnail is replaced by what the fork holds. Without one, the flag
// decides: true sets a thumbnail made from empty data, false leaves the present one alone.
void TLLegacyBrowserImporter::setPreview(const std::optional<TLResourceFork> &fork, bool clearWithoutFork)
{
    if (!fork && !clearWithoutFork)
        return;
    const QByteArray preview = fork ? TLLegacyPicture::previewJPEG(*fork) : QByteArray();
    m_document.setThumbnail(TLThumbnail::thumbnailWithData(preview));
}

void TLLegacyBrowserImporter::setSnapshotDateFromFile(bool onlyWithPreview)
{
    const TLThumbnail *preview = m_document.thumbnail();
    // With the flag set, a file counts as a snapshot only if the document has a thumbnail with
    // data in it.
    if (m_path.isEmpty() || (onlyWithPreview && (!preview || preview->sourceData().isEmpty())))
        return;
    const QDateTime created = TLFileInfo::fileInfoWithPath(m_path).creationDate();
    // The file info has a date of its own for "unknown"; it is valid as a date, so it is ruled out
    // separately.
    if (created.isValid() && created != TLFileInfo::unknownDate())
        m_document.setSnapshotDate(created);
}
