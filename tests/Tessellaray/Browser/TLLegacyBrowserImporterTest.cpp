/*
 * Builds old browser files byte by byte, converts them through
 * TLBrowserDocument::readLegacyFileAtURL and checks the document that comes out. The builders in
 * the unnamed namespace cover the tagged formats (cookie BRSR, versions 1 and 2) and the untagged
 * ones (cookie sNAP, versions 3 and 4), in both byte orders. Tests write these bytes into a shared
 * temporary directory and go through convert(), while the two window-state tests call
 * TLLegacyWindowState directly. The password callback is static state of the document class, so
 * init() and cleanup() set and clear it around each run. The last test damages the same fixtures
 * at random and checks that conversion still ends.
 */
#include "tests/Tessellaray/Browser/TLLegacyBrowserImporterTest.h"

#include "Platform/Bookmarks/FileBookmark.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLLegacyWindowState.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Support/AliasRecordWriter.h"
#include "tests/Tessellaray/Browser/Reader/OlderFileWriter.h"
#include "tests/Tessellaray/Browser/Reader/ResourceForkWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <openssl/evp.h>

#include <bit>
#include <limits>
#include <random>

namespace {

using Writer = OlderFileWriter;

// The encoded bytes come from a real JPEG encoder, so a test can decode a converted thumbnail
// again and measure it, as untaggedVersion4() does.
QByteArray jpegOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// Encoded once and shared: the tests compare stored thumbnails with this array byte for byte, so
// every fixture has to embed exactly these bytes. Its 64 by 48 size is not square, which makes a
// quarter turn visible in the dimensions.
const QByteArray &jpeg()
{
    static const QByteArray data = jpegOfSize(QSize(64, 48));
    return data;
}

// The path need not exist. Tests pass one under /nowhere to get an alias that is well formed but
// cannot be resolved.
QByteArray alias(const QString &path)
{
    AliasRecordWriter writer;
    writer.posixPath = path;
    return writer.bytes();
}

QByteArray plist(const QVariant &value)
{
    return platform::PropertyList::write(value, platform::PropertyList::Format::Binary);
}

// The older verifier: the password encrypted with itself (AES-128-CBC under the first 16 bytes
// of its SHA-1, a 16-byte IV in front, its length in the last four plaintext bytes).
QByteArray legacyVerifier(const QString &password)
{
    const QByteArray plain = password.toUtf8();
    QByteArray padded = plain;
    // Fills up with zeros so that password, filling and the four length bytes end on a 16-byte
    // boundary. For the 7 bytes of "sésame" that is 16 - 11 = 5 zeros, 16 bytes in all. The outer
    // remainder turns a filling of 16 into none, as for a 12-byte password.
    padded.append(QByteArray((16 - (plain.size() + 4) % 16) % 16, '\0'));
    char length[4];
    // The length is big-endian whatever the byte order of the file. It tells the password apart
    // from the zeros that fill the block.
    qToBigEndian(quint32(plain.size()), length);
    padded.append(length, 4);
    unsigned char digest[20];
    unsigned int digestSize = 0;
    EVP_Digest(plain.constData(), size_t(plain.size()), digest, &digestSize, EVP_sha1(), nullptr);
    const QByteArray iv(16, '\x42');
    // One block more than the plaintext, the room EVP asks for in its output buffer; the resize
    // below cuts it back to what was really written.
    QByteArray cipher(padded.size() + 16, '\0');
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    int written = 0, last = 0;
    // SHA-1 yields 20 bytes, but AES-128 reads only the first 16 of the key pointer, so the digest
    // can be passed as it is.
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, digest, reinterpret_cast<const unsigned char *>(iv.constData()));
    // The plaintext already fills whole blocks. With padding left on, OpenSSL would append another
    // 16-byte block, and the length would no longer stand in the last four plaintext bytes.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(cipher.data()), &written,
                      reinterpret_cast<const unsigned char *>(padded.constData()), int(padded.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(cipher.data()) + written, &last);
    EVP_CIPHER_CTX_free(context);
    cipher.resize(written + last);
    return iv + cipher;
}

// Classic Mac OS dates count seconds from the start of 1904. The tests use 3000000000, which is 24
// January 1999, 05:20 UTC, and does not fit a signed 32-bit integer, so a reader that took it as
// signed would give a date before 1904.
QDateTime since1904(quint32 seconds)
{
    return QDateTime(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}

// Outcome of one conversion. The document exists before reading starts and is kept on failure too,
// so tests can look at its state in both cases. The unique_ptr makes the struct movable but not
// copyable, and the document lives as long as the struct does.
struct Conversion
{
    std::unique_ptr<TLBrowserDocument> document = std::make_unique<TLBrowserDocument>();
    bool converted = false;
    platform::Error error;
    // Sorted by index, so the position in the list can be compared with the order of the entries
    // in the file.
    QList<TLBrowserItemPtr> items() const { return document->itemsSortedByIndex(); }
};

Conversion convert(const QString &path)
{
    Conversion conversion;
    conversion.converted = conversion.document->readLegacyFileAtURL(QUrl::fromLocalFile(path), &conversion.error);
    return conversion;
}

QStringList keywordsOf(const TLBrowserItemPtr &item)
{
    return item->arrangedKeywords();
}

// --- Fixtures, one per version -----------------------------------------------------------------

QByteArray taggedVersion2File(bool littleEndian, const QString &picture, const QString &otherPicture,
                              const QByteArray &verifier = {})
{
    Writer w(littleEndian, "BRSR", 0x0200);
    const auto integer = [littleEndian](auto value) { return Writer::payload(littleEndian).number(value).bytes(); };
    // The count covers direct children only: kwds, sdat, alst, prev, zzzz, csst and abcd make 7,
    // and the verifier is the eighth. The two strings inside zzzz belong to that list's own count.
    // A record added to the header must be added to this number too, or the reader would take itm#
    // for a header record.
    w.list("hed#", verifier.isEmpty() ? 7 : 8);
    w.string("kwds", QStringLiteral("red,green,blue"));
    // Header date in seconds from the start of 2001: 1000 seconds are 16 minutes 40 seconds, the
    // 00:16:40 that taggedVersion2() expects.
    w.date("sdat", 1000.0);
    w.record("alst", 0, plist(QVariantMap{{QStringLiteral("theme"), 2}}));
    w.record("prev", 0, jpeg());
    // A list with an unknown tag. The reader has to step over its two children as well, otherwise
    // the records behind it would be read out of place.
    w.list("zzzz", 2).string("aaaa", QStringLiteral("in a list")).string("bbbb", QStringLiteral("also"));
    w.record("csst", 0, QByteArray("ignored"));
    w.record("abcd", 0, QByteArray("unknown"));
    if (!verifier.isEmpty())
        w.record("pwrd", 0, verifier);
    w.list("itm#", 4);
    // A resolving alias with everything.
    w.list("tag#", 14);
    w.record("alis", 0, alias(picture));
    w.record("udat", 0, plist(QVariantMap{{QStringLiteral("srce"), QStringLiteral("A")}}));
    // Positions in the header's keyword string, counted from 0: 0 is red, 2 is blue, and 7 lies
    // beyond the three words and has to be ignored.
    w.string("kwix", QStringLiteral("0,2,7"));
    // The three integers here are one, two and eight bytes wide under the same type number. They
    // have to come back as 3, 4 and 123456, so the width must follow from the payload.
    w.record("labl", 2, QByteArray("\x03", 1));
    w.record("rtng", 2, integer(quint16(4)));
    w.record("size", 2, integer(quint64(123456)));
    w.string("type", QStringLiteral("public.jpeg"));
    w.date("cdat", 86400.0);
    // Width and height as two 32-bit floats, written through their bit patterns so that they
    // follow the byte order of the file.
    w.record("dims", 8, Writer::payload(littleEndian).number(std::bit_cast<quint32>(640.0f)).number(std::bit_cast<quint32>(480.0f)).bytes());
    w.string("drtn", QStringLiteral("0:05"));
    w.record("thjp", 0, jpeg());
    w.record("meta", 0, plist(QVariantMap{{QStringLiteral("Model"), QStringLiteral("X100")}}));
    w.record("wins", 0, QByteArray("no property list"));
    w.list("xtra", 3).string("aaaa", QStringLiteral("1")).string("bbbb", QStringLiteral("2")).string("cccc", QStringLiteral("3"));
    // An alias that no longer resolves; a label of the wrong type.
    w.list("tag#", 3);
    w.record("alis", 0, alias(QStringLiteral("/nowhere/gone.jpg")));
    w.record("udat", 0, plist(QVariantMap{{QStringLiteral("auth"), QStringLiteral("B")}}));
    w.string("labl", QStringLiteral("7"));
    // No usable alias: dropped.
    w.list("tag#", 2);
    w.record("alis", 0, QByteArray("garbage"));
    w.string("type", QStringLiteral("public.png"));
    // The next created item takes the next index.
    w.list("tag#", 1);
    w.record("alis", 0, alias(otherPicture));
    return w.bytes();
}

// Packs view settings as tagged version 1 stores them: a 16-bit count, then for each setting its
// tag, a 32-bit payload length and the payload. Because of that length a reader can pass over a
// tag it does not know, such as "what" in taggedVersion1File(). Payloads must already be in the
// file's byte order, as they are copied unchanged.
QByteArray viewSettings(bool littleEndian, const QList<std::pair<const char *, QByteArray>> &records)
{
    Writer settings = Writer::payload(littleEndian);
    settings.number(qint16(records.size()));
    for (const auto &[tag, payload] : records) {
        const char name[5] = {tag[0], tag[1], tag[2], tag[3], 0};
        settings.number(Writer::code(name));
        settings.number(quint32(payload.size()));
        settings.raw(payload);
    }
    return settings.bytes();
}

// QuickDraw order is top, left, bottom, right, so edges and not sizes. The crop (10, 20, 110, 220)
// therefore starts at x 20, y 10 and is 200 wide and 100 high.
QByteArray quickDrawRect(bool littleEndian, qint16 top, qint16 left, qint16 bottom, qint16 right)
{
    return Writer::payload(littleEndian).number(top).number(left).number(bottom).number(right).bytes();
}

QByteArray taggedVersion1File(bool littleEndian, const QString &picture, const QString &otherPicture)
{
    const auto n = [littleEndian](auto value) { return Writer::payload(littleEndian).number(value).bytes(); };
    const auto d = [littleEndian](double value) {
        return Writer::payload(littleEndian).number(std::bit_cast<quint64>(value)).bytes();
    };
    Writer w(littleEndian, "BRSR", 0x0100);
    // Two records follow at the top level, junk and itm#. The six bytes of junk have to be skipped
    // by their length to reach the items.
    w.number(qint16(2));
    w.untyped("junk", QByteArray("sixsix"));
    // Announces three entries: a full item, the "nope" record and a second item. All three use up
    // the count, though only two become items.
    w.untyped("itm#", n(quint32(3)));

    const QByteArray view = viewSettings(littleEndian, {{"crop", quickDrawRect(littleEndian, 10, 20, 110, 220)},
                                                        {"rotd", d(4294967206.0)},
                                                        {"zoom", d(2.5)},
                                                        {"flgs", n(quint32(0x30 | 0x4))},
                                                        {"time", n(qint32(1200))},
                                                        {"sels", n(qint32(600))},
                                                        {"seld", n(qint32(1200))},
                                                        {"volu", n(qint16(0x0180))},
                                                        {"hoff", n(qint16(5))},
                                                        {"what", QByteArray("skip")}});
    w.untyped("tag#", QByteArray());
    // An item head has no payload. The number of its fields follows as a separate 16-bit value and
    // has to match the fields written below, vie# and the unknown "odd " included.
    w.number(qint16(14));
    w.untyped("alis", alias(picture));
    w.untyped("cdat", n(quint32(3000000000u)));
    w.untyped("dimh", n(quint16(640)));
    w.untyped("dimv", n(quint16(480)));
    w.untyped("auth", QByteArray("Ann"));
    w.untyped("cmnt", QByteArray("Nice light"));
    w.untyped("url ", QByteArray("http://example.com"));
    w.untyped("keyw", QByteArray("red,blue"));
    // Only the low byte counts, read as signed: 0xFE is -2, the label taggedVersion1() expects.
    // The high byte 0x01 must not leak into the result.
    w.untyped("labl", n(quint16(0x01FE)));
    w.untyped("size", n(quint32(1000)));
    w.untyped("type", n(Writer::code("JPEG")));
    w.untyped("thjp", jpeg());
    w.untyped("vie#", view);
    w.untyped("odd ", QByteArray("skipped"));
    // Not an item head: nothing more is read for it.
    w.untyped("nope", QByteArray());
    w.untyped("tag#", QByteArray());
    w.number(qint16(4));
    w.untyped("alis", alias(otherPicture));
    // A width of 0 makes the dimensions unusable, although the height is valid. The item ends up
    // without dimensions, and its crop stays in the stored top-down form under olcr.
    w.untyped("dimh", n(quint16(0)));
    w.untyped("dimv", n(quint16(480)));
    w.untyped("vie#", viewSettings(littleEndian, {{"crop", quickDrawRect(littleEndian, 1, 2, 3, 4)},
                                                  {"rotd", d(270)},
                                                  {"zoom", d(10)}}));
    return w.bytes();
}

// An untagged window block: content rectangle (top 100, left 50, bottom 400, right 450), crop
// (10, 20, 110, 220), then the given bytes at their offsets.
QByteArray windowBlock(const QList<std::pair<int, QByteArray>> &patches = {})
{
    // The reader accepts exactly 84 bytes. Every patch has to end within them, because a
    // replacement running past the end would lengthen the block and make it invalid.
    QByteArray block(84, '\0');
    const auto put = [&block](int offset, const QByteArray &bytes) { block.replace(offset, bytes.size(), bytes); };
    // Big-endian even for little-endian files: both byte orders of the version 3 and 4 fixtures
    // embed this same block, and the tests expect the same state from each.
    put(0, quickDrawRect(false, 100, 50, 400, 450));
    put(8, quickDrawRect(false, 10, 20, 110, 220));
    for (const auto &[offset, bytes] : patches)
        put(offset, bytes);
    return block;
}

// One entry of a version 3 file. The type pointer is not owned: it must have at least four
// readable characters and stay valid until untaggedVersion3File() has returned.
struct UntaggedEntry
{
    const char *type;
    QString aliasPath;
};

QByteArray untaggedVersion3File(bool littleEndian, const QList<UntaggedEntry> &entries, bool cutLastBlock)
{
    Writer w(littleEndian, "sNAP", 3);
    w.number(qint16(entries.size()));
    w.raw(QByteArray(8, '\0'));
    for (const UntaggedEntry &entry : entries) {
        const char name[5] = {entry.type[0], entry.type[1], entry.type[2], entry.type[3], 0};
        w.number(Writer::code(name));
        // The label, which untaggedVersion3() expects back as 4.
        w.number(quint16(4));
        w.raw(QByteArray("\x00\x01", 2));
        const QByteArray record = alias(entry.aliasPath);
        w.number(quint32(record.size()));
        w.raw(record);
        // No length is written in front of the block, so the reader depends on its fixed 84 bytes
        // to find the next entry. The patch at offset 45 switches on rflx.
        w.raw(windowBlock({{45, QByteArray("\x01", 1)}}));
    }
    QByteArray bytes = w.bytes();
    // Takes 10 of the last 84 block bytes and leaves 74. The type, label and alias of that entry
    // stay complete, so it can still become an item.
    if (cutLastBlock)
        bytes.chop(10);
    return bytes;
}

// One entry of a version 4 file. Only what the test varies is a field here; size, dates, height
// and the other texts are the same for every entry and are written by untaggedVersion4File(). The
// type pointer follows the same lifetime rule as in UntaggedEntry.
struct Version4Entry
{
    const char *type;
    QString aliasPath;
    quint16 width;
    QByteArray block;
    QByteArray author;
    QByteArray keywords;
};

QByteArray untaggedVersion4File(bool littleEndian, const QList<Version4Entry> &entries)
{
    Writer w(littleEndian, "sNAP", 4);
    w.number(qint16(entries.size()));
    w.raw(QByteArray(8, '\0'));
    for (const Version4Entry &entry : entries) {
        const char name[5] = {entry.type[0], entry.type[1], entry.type[2], entry.type[3], 0};
        w.number(Writer::code(name));
        w.number(quint16(3));
        w.number(quint32(5000));
        // Creation date, then modification date ten minutes later. The different values show up a
        // reader that swaps the two or uses one for both.
        w.number(quint32(3000000000u));
        w.number(quint32(3000000600u));
        w.number(entry.width).number(quint16(480));
        w.raw(QByteArray("\x01", 1));
        const QByteArray record = alias(entry.aliasPath);
        w.number(quint32(record.size())).raw(record);
        // Unlike version 3, the block has its length in front. That is what lets the test pass an
        // 83-byte block and still expect the fields behind it to be read correctly.
        w.number(quint32(entry.block.size())).raw(entry.block);
        // Each text has a 16-bit length and no terminator, and an empty one still takes its two
        // length bytes. The five texts are told apart by position alone, so their order must not
        // change.
        const auto text = [&w](const QByteArray &bytes) { w.number(quint16(bytes.size())).raw(bytes); };
        text("unused");
        text(entry.author);
        text("Web");
        text("Desc");
        text(entry.keywords);
        // The thumbnail is a PICT picture with the JPEG embedded in it, stored in the entry
        // itself. Version 3 keeps these pictures in the resource fork.
        const QByteArray picture = ResourceForkWriter::pict(jpeg());
        w.number(quint32(picture.size())).raw(picture);
    }
    return w.bytes();
}

} // namespace

// Runs once before all tests, and a failure here stops the whole class. The directory has to be
// valid before the pictures are written, since their paths go into nearly every fixture. Both
// pictures have the same content, so the tests tell them apart by path only.
void TLLegacyBrowserImporterTest::initTestCase()
{
    TLError::registerTexts();
    TLBrowserDocument::setPasswordRounds(1000);
    QVERIFY(m_dir.isValid());
    m_picture = writeFile(QStringLiteral("a.jpg"), jpeg());
    m_otherPicture = writeFile(QStringLiteral("b.jpg"), jpeg());
}

// Runs before every test and every data row. An unexpected password prompt counts as a failure,
// then is answered like a cancelled one so that the conversion can finish. Tests that expect a
// prompt replace this callback themselves.
void TLLegacyBrowserImporterTest::init()
{
    TLBrowserDocument::setPasswordRequest([](const QString &, const std::function<bool(const QString &)> &, bool *) {
        QTest::qFail("asked for a password", __FILE__, __LINE__);
        return std::optional<QString>();
    });
}

// The callback is static and outlives the test. Those set by taggedVersion2Password() capture
// local variables by reference, so none may stay in place for later conversions.
void TLLegacyBrowserImporterTest::cleanup()
{
    TLBrowserDocument::setPasswordRequest({});
}

// Returns an empty string if the file cannot be opened or takes fewer bytes than given. Data rows
// reuse the same names, so the old content has to be truncated, or a shorter fixture would keep
// the tail of a longer one.
QString TLLegacyBrowserImporterTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TLLegacyBrowserImporterTest::conversionEntry_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("converts");
    // A row can fail to convert and still have 0 here: a file with a valid header but broken
    // content gives false without an error.
    QTest::addColumn<int>("errorCode"); // 0: no error
    const QByteArray emptyList = Writer::payload(false).list("itm#", 0).bytes();
    QTest::newRow("tagged 2, big-endian") << Writer(false, "BRSR", 0x0200).raw(emptyList).bytes() << true << 0;
    QByteArray little = Writer(true, "BRSR", 0x0200).raw(Writer::payload(true).list("itm#", 0).bytes()).bytes();
    // Checks the fixture itself: in little-endian order the cookie is reversed and version 0x0200
    // is stored as 00 02. A writer that ignored the flag would let the little-endian rows pass
    // without testing anything.
    QVERIFY(little.startsWith(QByteArray("RSRB\x00\x02", 6)));
    QTest::newRow("tagged 2, little-endian") << little << true << 0;
    QTest::newRow("tagged 1, empty") << Writer(false, "BRSR", 0x0100).bytes() << true << 0;
    QTest::newRow("untagged 2, empty") << Writer(true, "sNAP", 2).bytes() << true << 0;
    QTest::newRow("untagged 1") << Writer(false, "sNAP", 1).bytes() << false << int(TLError::CouldNotOpen);
    QTest::newRow("untagged 5") << Writer(true, "sNAP", 5).bytes() << false << int(TLError::CouldNotOpen);
    QTest::newRow("tagged 3") << Writer(false, "BRSR", 0x0300).bytes() << false << int(TLError::CreatedWithNewerVersion);
    QTest::newRow("other cookie") << Writer(false, "ABCD", 2).bytes() << false << int(TLError::CouldNotOpen);
    // Too short for its header: refused with the reason, as an empty file is.
    QTest::newRow("five bytes") << QByteArray("BRSR\x02", 5) << false << int(TLError::CouldNotOpen);
    // Needs both header and items to be understood: an empty header list is accepted, but the
    // record after it is not the item list.
    QTest::newRow("tagged 2 without item list")
        << Writer(false, "BRSR", 0x0200).list("hed#", 0).record("abcd", 0, "x").bytes() << false << 0;
    QTest::newRow("tagged 2 whose first record is no list")
        << Writer(false, "BRSR", 0x0200).record("abcd", 0, "x").bytes() << false << 0;
    QTest::newRow("tagged 2 item without its head")
        << Writer(false, "BRSR", 0x0200).list("itm#", 1).list("nope", 0).bytes() << false << 0;
    // A count far beyond the data: the list ends with the file, and the missing items fail it.
    QTest::newRow("tagged 2 with a huge count")
        << Writer(false, "BRSR", 0x0200).list("itm#", 0xFFFFFFFF).list("tag#", 0xFFFFFFFF).bytes() << false << 0;
}

// Checks the side effects along with the result. A refused file must not be marked as a legacy
// file, yet the document counts as edited in every row, and no row may leave an undoable step
// behind.
void TLLegacyBrowserImporterTest::conversionEntry()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, converts);
    QFETCH(int, errorCode);
    const QString path = writeFile(QStringLiteral("Album.sshw"), bytes);
    Conversion conversion = convert(path);
    QCOMPARE(conversion.converted, converts);
    // Checked in both directions: a row with code 0 must leave the error null, even when the
    // conversion fails.
    QCOMPARE(conversion.error.isNull(), errorCode == 0);
    if (errorCode) {
        QCOMPARE(conversion.error.code(), qint64(errorCode));
        QCOMPARE(conversion.error.filePath(), path);
    }
    QVERIFY(conversion.document->isDocumentEdited());
    QCOMPARE(conversion.document->legacyFile(), converts);
    // The name loses its extension and gains the suffix, so saving does not propose the name of
    // the old file.
    if (converts)
        QCOMPARE(conversion.document->suggestedName(), QStringLiteral("Album [Converted]"));
    QVERIFY(conversion.document->undoManager() == nullptr || !conversion.document->undoManager()->canUndo());
}

// One run for each byte order. taggedVersion1_data() and untaggedVersion4_data() call this too, so
// a column added here has to be fetched or tolerated by three tests.
void TLLegacyBrowserImporterTest::taggedVersion2_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::newRow("big-endian") << false;
    QTest::newRow("little-endian") << true;
}

void TLLegacyBrowserImporterTest::taggedVersion2()
{
    QFETCH(bool, littleEndian);
    const Conversion conversion =
        convert(writeFile(QStringLiteral("Tagged2.sshw"), taggedVersion2File(littleEndian, m_picture, m_otherPicture)));
    QVERIFY(conversion.converted);
    TLBrowserDocument &browser = *conversion.document;
    QCOMPARE(browser.snapshotDate(), QDateTime(QDate(2001, 1, 1), QTime(0, 16, 40), QTimeZone::utc()));
    QCOMPARE(browser.albumSettings(), QVariantMap({{QStringLiteral("theme"), 2}}));
    QCOMPARE(browser.thumbnail()->sourceData(), jpeg());
    QVERIFY(!browser.encrypted());

    const QList<TLBrowserItemPtr> items = conversion.items();
    // Four entries were written. The one with the garbage alias is dropped, and the indexes must
    // run 0, 1, 2 without a gap where it stood.
    QCOMPARE(items.size(), 3);
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items.at(i)->index(), qint32(i));

    const TLBrowserItemPtr full = items.at(0);
    QCOMPARE(platform::FileBookmark::fromData(full->bookmark())->path(), m_picture);
    // The stored path is filled only for an alias that no longer resolves, as the second item
    // below shows. This one resolves, so the bookmark alone locates the file.
    QVERIFY(full->storedPath().isEmpty());
    QCOMPARE(full->notes(), QStringLiteral("Source: A"));
    // Keywords come back sorted by name, not in the order of the stored positions: 0 and 2 mean
    // red and blue, listed as blue, red.
    QCOMPARE(keywordsOf(full), QStringList({QStringLiteral("blue"), QStringLiteral("red")}));
    // The keywords panel lists them from now on.
    QVERIFY(TLKeywordList::shared()->keywords().contains(QStringLiteral("blue")));
    QCOMPARE(full->value(QStringLiteral("label")).toInt(), 3);
    QCOMPARE(int(full->rating()), 4);
    QCOMPARE(full->fileSize(), quint64(123456));
    QCOMPARE(full->type(), QStringLiteral("public.jpeg"));
    QCOMPARE(full->creationDate(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));
    QCOMPARE(full->dimensions(), QStringLiteral("{640, 480}"));
    QCOMPARE(full->value(QStringLiteral("durationString")).toString(), QStringLiteral("0:05"));
    QCOMPARE(full->metadata(), QVariantMap({{QStringLiteral("Model"), QStringLiteral("X100")}}));
    // A window state that does not decode leaves the attribute unset.
    QVERIFY(full->value(QStringLiteral("windowState")).isNull());
    QVERIFY(!full->thumbnailNeedsUpdate());
    QCOMPARE(full->thumbnail()->sourceData(), jpeg());

    const TLBrowserItemPtr moved = items.at(1);
    QCOMPARE(moved->storedPath(), QStringLiteral("/nowhere/gone.jpg"));
    // A bookmark is made even though the file is gone, and it holds the path the alias recorded.
    QCOMPARE(platform::FileBookmark::fromData(moved->bookmark())->path(), QStringLiteral("/nowhere/gone.jpg"));
    QCOMPARE(moved->notes(), QStringLiteral("Author: B"));
    // The label was written as the string "7". A value of the wrong type is ignored and not
    // converted, so the label stays 0.
    QCOMPARE(moved->value(QStringLiteral("label")).toInt(), 0);
    QVERIFY(keywordsOf(moved).isEmpty());
    QVERIFY(moved->thumbnailNeedsUpdate());

    const TLBrowserItemPtr plain = items.at(2);
    QCOMPARE(platform::FileBookmark::fromData(plain->bookmark())->path(), m_otherPicture);
    QVERIFY(plain->notes().isEmpty());
    QVERIFY(keywordsOf(plain).isEmpty());
}

// Covers both ways out of the prompt: cancelling refuses the file with WrongPassword, and the
// right password opens it and leaves a document protected with that same password.
void TLLegacyBrowserImporterTest::taggedVersion2Password()
{
    // The é takes two bytes in UTF-8, so a verifier computed from another encoding would not
    // match.
    const QString secret = QStringLiteral("s\u00E9same");
    const QString path = writeFile(QStringLiteral("Locked.sshw"),
                                   taggedVersion2File(false, m_picture, m_otherPicture, legacyVerifier(secret)));
    QString prompt;
    // Starts as true so that the check below also fails if the callback is never called.
    bool offeredKeychain = true;
    TLBrowserDocument::setPasswordRequest(
        [&](const QString &text, const std::function<bool(const QString &)> &, bool *saveInKeychain) {
            prompt = text;
            offeredKeychain = saveInKeychain != nullptr;
            return std::optional<QString>();
        });
    Conversion cancelled = convert(path);
    QVERIFY(!cancelled.converted);
    QCOMPARE(cancelled.error.code(), qint64(TLError::WrongPassword));
    QCOMPARE(prompt, QStringLiteral("Enter password to open \"Locked.sshw\"."));
    QVERIFY(!offeredKeychain);

    QStringList tried;
    TLBrowserDocument::setPasswordRequest(
        [&](const QString &, const std::function<bool(const QString &)> &check, bool *) -> std::optional<QString> {
            // Tries a wrong password, an empty one and the right one through the check that the
            // importer hands in. The loop stops at the first accepted entry, so three tries show
            // that the first two were refused.
            for (const QString &typed : {QStringLiteral("wrong"), QString(), secret}) {
                tried.append(typed);
                if (check(typed))
                    return typed;
            }
            return std::nullopt;
        });
    const Conversion opened = convert(path);
    QVERIFY(opened.converted);
    QCOMPARE(tried.size(), 3);
    QVERIFY(opened.document->encrypted());
    // The new document carries its own hash in the keyring. It has to accept the typed password,
    // since the verifier from the old file is in a different format.
    const QByteArray hash = opened.document->keyring()->value(QStringLiteral("passwordHash")).toByteArray();
    QVERIFY(TLSecurity::verifyPassword(secret, hash));
    QCOMPARE(opened.items().size(), 3);
}

void TLLegacyBrowserImporterTest::taggedVersion1_data()
{
    taggedVersion2_data();
}

void TLLegacyBrowserImporterTest::taggedVersion1()
{
    QFETCH(bool, littleEndian);
    const Conversion conversion =
        convert(writeFile(QStringLiteral("Tagged1.sshw"), taggedVersion1File(littleEndian, m_picture, m_otherPicture)));
    QVERIFY(conversion.converted);
    const QList<TLBrowserItemPtr> items = conversion.items();
    QCOMPARE(items.size(), 2);
    // No resource fork: no preview, so no snapshot date.
    QVERIFY(!conversion.document->snapshotDate().isValid());

    const TLBrowserItemPtr first = items.at(0);
    QCOMPARE(platform::FileBookmark::fromData(first->bookmark())->path(), m_picture);
    QCOMPARE(first->creationDate(), since1904(3000000000u));
    QCOMPARE(first->dimensions(), QStringLiteral("{640, 480}"));
    // Source, author and comment are joined in this fixed order with two carriage returns between
    // them, although the file stores the author first and the address last.
    QCOMPARE(first->notes(), QStringLiteral("Source: http://example.com\r\rAuthor: Ann\r\rNice light"));
    QCOMPARE(keywordsOf(first), QStringList({QStringLiteral("blue"), QStringLiteral("red")}));
    QCOMPARE(first->value(QStringLiteral("label")).toInt(), -2);
    QCOMPARE(first->fileSize(), quint64(1000));
    QCOMPARE(first->type(), QStringLiteral("'JPEG'"));
    QVERIFY(!first->thumbnailNeedsUpdate());
    const QVariantMap state = first->windowState();
    // The crop turned bottom-up over the picture's 480 rows.
    QCOMPARE(state.value(QStringLiteral("crpr")).toString(), QStringLiteral("{{20, 370}, {200, 100}}"));
    QVERIFY(!state.contains(QStringLiteral("olcr")));
    QCOMPARE(state.value(QStringLiteral("rota")).toInt(), -90);
    QCOMPARE(state.value(QStringLiteral("zoom")).toDouble(), 2.5);
    QCOMPARE(state.value(QStringLiteral("rflx")).toBool(), true);
    QVERIFY(!state.contains(QStringLiteral("scrv")));
    QVERIFY(!state.contains(QStringLiteral("mctv")));
    QCOMPARE(state.value(QStringLiteral("time")).toString(), QStringLiteral("1200/600"));
    // The second value is the duration, not the end of the selection.
    QCOMPARE(state.value(QStringLiteral("msel")).toString(), QStringLiteral("600/600,1200/600"));
    QCOMPARE(state.value(QStringLiteral("volu")).toFloat(), 1.5f);
    QCOMPARE(state.value(QStringLiteral("olsp")).toString(), QStringLiteral("{5, 0}"));

    const TLBrowserItemPtr second = items.at(1);
    // The "nope" entry between the two items takes no index.
    QCOMPARE(second->index(), 1);
    QVERIFY(second->dimensions().isEmpty());
    const QVariantMap unconverted = second->windowState();
    QCOMPARE(unconverted.value(QStringLiteral("olcr")).toString(), QStringLiteral("{{2, 1}, {2, 2}}"));
    // A stored angle of 270 gives 0, and a zoom of 10 is left out altogether, whereas 2.5 was kept
    // for the first item.
    QCOMPARE(unconverted.value(QStringLiteral("rota")).toInt(), 0);
    QVERIFY(!unconverted.contains(QStringLiteral("zoom")));
    QCOMPARE(unconverted.value(QStringLiteral("scrv")).toBool(), true);
    QCOMPARE(unconverted.value(QStringLiteral("mctv")).toBool(), true);
}

void TLLegacyBrowserImporterTest::taggedViewSettings_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantMap>("expected"); // a value of QVariant() means absent
    // All payloads in this table are big-endian. The byte order is covered by taggedVersion1(), so
    // the rows vary only the values.
    const auto d = [](double value) { return Writer::payload(false).number(std::bit_cast<quint64>(value)).bytes(); };
    const auto n = [](auto value) { return Writer::payload(false).number(value).bytes(); };
    QTest::newRow("rotation 270 is no rotation") << viewSettings(false, {{"rotd", d(270)}}) << QVariantMap{{"rota", 0}};
    QTest::newRow("rotation -180") << viewSettings(false, {{"rotd", d(-180)}}) << QVariantMap{{"rota", 180}};
    // 4294967296 - 180 = 4294967116, so this is -180 in unsigned form. Like the plain -180 above
    // it has to end as 180.
    QTest::newRow("rotation stored unsigned") << viewSettings(false, {{"rotd", d(4294967116.0)}}) << QVariantMap{{"rota", 180}};
    QTest::newRow("rotation that is no number")
        << viewSettings(false, {{"rotd", d(std::numeric_limits<double>::quiet_NaN())}}) << QVariantMap{{"rota", 0}};
    QTest::newRow("rotation rounds half away") << viewSettings(false, {{"rotd", d(-89.5)}}) << QVariantMap{{"rota", -90}};
    QTest::newRow("zoom 0") << viewSettings(false, {{"zoom", d(0)}}) << QVariantMap{{"zoom", QVariant()}};
    QTest::newRow("zoom 2.5") << viewSettings(false, {{"zoom", d(2.5)}}) << QVariantMap{{"zoom", 2.5}};
    QTest::newRow("flags 0x30") << viewSettings(false, {{"flgs", n(quint32(0x30))}})
                                << QVariantMap{{"scrv", QVariant()}, {"mctv", QVariant()}};
    // 0x3FD sets nine of the ten low bits, all but 0x2. Seven of them switch an entry on, while
    // 0x10 and 0x20 work the other way and remove scrv and mctv.
    QTest::newRow("every flag") << viewSettings(false, {{"flgs", n(quint32(0x3FD))}})
                                << QVariantMap{{"flls", true}, {"rflx", true}, {"rfly", true}, {"loop", true},
                                               {"pllp", true}, {"plso", true}, {"plaf", true}, {"scrv", QVariant()}};
    // The settings hold no flgs at all, which is where the defaults apply: scrolling and controls
    // are on. An offset of 0 adds no olsp.
    QTest::newRow("no flags") << viewSettings(false, {{"hoff", n(qint16(0))}})
                              << QVariantMap{{"scrv", true}, {"mctv", true}, {"olsp", QVariant()}};
    QTest::newRow("selection without duration") << viewSettings(false, {{"sels", n(qint32(600))}})
                                                 << QVariantMap{{"msel", QVariant()}};
    QTest::newRow("bounds") << viewSettings(false, {{"bnds", quickDrawRect(false, 100, 50, 400, 450)}})
                            << QVariantMap{{"wcsz", QVariant(QStringLiteral("present"))}};
    // The flag 0x10 alone is enough to keep the content size wcsz out, while the window position
    // topl is still taken from the same bounds.
    QTest::newRow("bounds without scrolling")
        << viewSettings(false, {{"bnds", quickDrawRect(false, 100, 50, 400, 450)}, {"flgs", n(quint32(0x10))}})
        << QVariantMap{{"wcsz", QVariant()}, {"topl", QVariant(QStringLiteral("present"))}};
}

// Decodes one row's settings and compares only the keys that row names, so other entries in the
// state do not make it fail.
void TLLegacyBrowserImporterTest::taggedViewSettings()
{
    QFETCH(QByteArray, payload);
    QFETCH(QVariantMap, expected);
    // A reader behind a header, with the settings and one more field behind them.
    const QString path = writeFile(QStringLiteral("view.bin"),
                                   Writer(false, "BRSR", 0x0100).raw(payload).number(quint32(0xABCDEF01)).bytes());
    auto file = std::make_unique<QFile>(path);
    QVERIFY(file->open(QIODevice::ReadOnly));
    const std::unique_ptr<TLDeserializer> reader = TLDeserializer::deserializerWithFile(std::move(file), path, false);
    const QVariantMap state = TLLegacyWindowState::fromTaggedData(*reader);
    // Reading the marker right behind the settings proves that the decoder consumed exactly its
    // own bytes, no matter which values it rejected. One byte too many or too few would give
    // another number.
    QCOMPARE(reader->readInt(), quint32(0xABCDEF01));
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        // The order matters: an invalid value means that the key must be missing, "present" means
        // that any value will do, and only what remains is compared exactly.
        if (!entry.value().isValid())
            QVERIFY2(!state.contains(entry.key()), qPrintable(entry.key()));
        else if (entry.value() == QStringLiteral("present"))
            QVERIFY2(state.contains(entry.key()), qPrintable(entry.key()));
        else
            QCOMPARE(state.value(entry.key()), entry.value());
    }
}

void TLLegacyBrowserImporterTest::untaggedWindowBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QVariantMap>("expected"); // QVariant(): absent; "present": any value
    // Rotation, zoom and rate are fixed-point numbers with 16 fractional bits: 0x005A0000 is 90.
    // In the next row 0x002C8000 is 44.5, which rounds to 45.
    QTest::newRow("rotation") << windowBlock({{36, QByteArray("\x00\x5A\x00\x00", 4)}}) << QVariantMap{{"rota", 90}};
    QTest::newRow("rotation rounds") << windowBlock({{36, QByteArray("\x00\x2C\x80\x00", 4)}}) << QVariantMap{{"rota", 45}};
    QTest::newRow("zoom") << windowBlock({{32, QByteArray("\x00\x01\x80\x00", 4)}}) << QVariantMap{{"zoom", 1.5f}};
    // The volume has only eight fractional bits, so 0x0100 is 1.0.
    QTest::newRow("volume") << windowBlock({{82, QByteArray("\x01\x00", 2)}}) << QVariantMap{{"volu", 1.0f}};
    QTest::newRow("rate") << windowBlock({{78, QByteArray("\x00\x02\x00\x00", 4)}}) << QVariantMap{{"rate", 2.0f}};
    QTest::newRow("flips") << windowBlock({{45, QByteArray("\x01\x01", 2)}}) << QVariantMap{{"rflx", true}, {"rfly", true}};
    // Both bytes have to be set to switch the entries off. With zeros, as in the defaults row,
    // scrolling and controls are on.
    QTest::newRow("no scrolling, controls shown")
        << windowBlock({{47, QByteArray("\x01\x01", 2)}})
        << QVariantMap{{"scrv", QVariant()}, {"mctv", QVariant()}, {"wcsz", QVariant()}};
    // An unpatched block shows what zeros mean: time, selection, rotation, zoom and scroll offset
    // are left out instead of being stored as 0. The content size is 450 - 50 = 400 by 400 - 100 =
    // 300. The crop stays top-down under olcr, as the block alone does not tell the height of the
    // picture.
    QTest::newRow("defaults")
        << windowBlock()
        << QVariantMap{{"scrv", true},
                       {"mctv", true},
                       {"wcsz", QStringLiteral("{400, 300}")},
                       {"olcr", QStringLiteral("{{20, 10}, {200, 100}}")},
                       {"olsr", QStringLiteral("{{0, 0}, {0, 0}}")},
                       {"topl", QStringLiteral("present")},
                       {"time", QVariant()},
                       {"msel", QVariant()},
                       {"rota", QVariant()},
                       {"zoom", QVariant()},
                       {"olsp", QVariant()}};
    // Time 600 with scale 30 at offset 58, then selection start 10 and duration 20 at offset 70.
    // The scale applies to all of them.
    QTest::newRow("movie times")
        << windowBlock({{58, QByteArray("\x00\x00\x02\x58\x00\x00\x00\x1E", 8)},
                        {70, QByteArray("\x00\x00\x00\x0A\x00\x00\x00\x14", 8)}})
        << QVariantMap{{"time", QStringLiteral("600/30")}, {"msel", QStringLiteral("10/30,20/30")}};
    // 0xFFFE is -2 as a signed 16-bit number. Offset 42 holds the vertical part, so it lands
    // second in the pair.
    QTest::newRow("scroll offsets") << windowBlock({{42, QByteArray("\xFF\xFE", 2)}})
                                    << QVariantMap{{"olsp", QStringLiteral("{0, -2}")}};
}

void TLLegacyBrowserImporterTest::untaggedWindowBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(QVariantMap, expected);
    const QVariantMap state = TLLegacyWindowState::fromUntaggedData(block);
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        if (!entry.value().isValid())
            QVERIFY2(!state.contains(entry.key()), qPrintable(entry.key()));
        else if (entry.value() == QStringLiteral("present"))
            QVERIFY2(state.contains(entry.key()), qPrintable(entry.key()));
        else
            QCOMPARE(state.value(entry.key()), entry.value());
    }
    // One byte less or more than 84 gives an empty state, whatever the block contains.
    QVERIFY(TLLegacyWindowState::fromUntaggedData(block.left(83)).isEmpty());
    QVERIFY(TLLegacyWindowState::fromUntaggedData(block + "x").isEmpty());
}

void TLLegacyBrowserImporterTest::untaggedVersion3_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::addColumn<QString>("lastType");
    QTest::addColumn<bool>("cut");
    // Whether the document should get a snapshot date. Only a picture entry cut short prevents it;
    // the last row cuts a folder entry by the same amount and keeps the date.
    QTest::addColumn<bool>("snapshot");
    QTest::newRow("every entry with its block") << false << QStringLiteral("JPEG") << false << true;
    QTest::newRow("little-endian") << true << QStringLiteral("JPEG") << false << true;
    QTest::newRow("a file cut in its last block") << false << QStringLiteral("JPEG") << true << false;
    QTest::newRow("a folder cut in its block") << true << QStringLiteral("fold") << true << true;
}

void TLLegacyBrowserImporterTest::untaggedVersion3()
{
    QFETCH(bool, littleEndian);
    QFETCH(QString, lastType);
    QFETCH(bool, cut);
    QFETCH(bool, snapshot);
    // Has to live until untaggedVersion3File() returns, because the entry stores only a pointer
    // into these bytes.
    const QByteArray lastCode = lastType.toLatin1();
    const QString path = writeFile(
        QStringLiteral("Old.snap"),
        untaggedVersion3File(littleEndian,
                             {{"JPEG", m_picture}, {"fold", m_dir.path()}, {"PICT", m_otherPicture},
                              {lastCode.constData(), QStringLiteral("/nowhere/last.jpg")}},
                             cut));
    using namespace ResourceForkWriter;
    // The resource fork is supplied as an AppleDouble file, whose name is that of the main file
    // with "._" in front. The note names PICT 128 as the preview. PICT 1001 belongs to the first
    // entry and 1003 to the third, and the latter is filled with bytes that hold no JPEG.
    writeFile(QStringLiteral("._Old.snap"),
              appleDouble(fork({{previewNoteType, 0, previewNote(128)},
                                {pictType, 128, pict(jpeg())},
                                {pictType, 1001, pict(jpeg())},
                                {pictType, 1003, QByteArray(600, 'x')}})));
    // Asked after writing, since the snapshot date has to equal the creation date of the file on
    // disk. Rows that expect no snapshot run even where the file system records no such date.
    const QDateTime created = TLFileInfo::fileInfoWithPath(path).creationDate();
    if (snapshot && (!created.isValid() || created == TLFileInfo::unknownDate()))
        QSKIP("this file system keeps no creation dates");

    const Conversion conversion = convert(path);
    QVERIFY(conversion.converted);
    QCOMPARE(conversion.document->thumbnail()->sourceData(), jpeg());
    QCOMPARE(conversion.document->snapshotDate(), snapshot ? created : QDateTime());
    // The fixture has four entries. One folder is always among them, and the last row makes it
    // two.
    const QList<TLBrowserItemPtr> items = conversion.items();
    // The folder is no item; a cut last entry still has its alias.
    QCOMPARE(items.size(), lastType == QStringLiteral("fold") ? 2 : 3);
    QCOMPARE(items.at(0)->type(), QStringLiteral("'JPEG'"));
    QCOMPARE(items.at(0)->value(QStringLiteral("label")).toInt(), 4);
    QVERIFY(!items.at(0)->thumbnailNeedsUpdate());
    QCOMPARE(items.at(0)->thumbnail()->sourceData().isEmpty(), false);
    const QVariantMap state = items.at(0)->windowState();
    QCOMPARE(state.value(QStringLiteral("flls")).toBool(), true);
    QCOMPARE(state.value(QStringLiteral("rflx")).toBool(), true);
    // A picture without a JPEG inside is not decoded: the thumbnail is made afresh.
    QVERIFY(items.at(1)->thumbnailNeedsUpdate());
    QCOMPARE(items.at(1)->index(), 1);
}

void TLLegacyBrowserImporterTest::untaggedVersion4_data()
{
    taggedVersion2_data();
}

void TLLegacyBrowserImporterTest::untaggedVersion4()
{
    QFETCH(bool, littleEndian);
    // In Mac Roman the byte 0x91 is ë. Read as UTF-8 or Latin-1 it would not give the name
    // expected in the notes.
    const QByteArray macRoman("Zo\x91", 3); // "Zoë" in Mac Roman
    // Each entry tests something different: a turned picture with everything set, a folder that
    // must disappear along with its keyword, a movie of width 0, and a picture whose block is one
    // byte short.
    const QString path = writeFile(
        QStringLiteral("Four.snap"),
        untaggedVersion4File(littleEndian,
                             {{"JPEG", m_picture, 640, windowBlock({{36, QByteArray("\x00\x5A\x00\x00", 4)}}), macRoman,
                               "red, green"},
                              {"fold", m_dir.path(), 0, windowBlock(), "", "blue"},
                              {"MooV", m_otherPicture, 0, windowBlock(), "", "red,green"},
                              {"JPEG", m_picture, 10, QByteArray(83, '\0'), "", ""}}));
    const Conversion conversion = convert(path);
    QVERIFY(conversion.converted);
    // No fork: no preview, and no snapshot date.
    QVERIFY(!conversion.document->snapshotDate().isValid());
    const QList<TLBrowserItemPtr> items = conversion.items();
    QCOMPARE(items.size(), 3);

    const TLBrowserItemPtr first = items.at(0);
    QCOMPARE(first->type(), QStringLiteral("'JPEG'"));
    QCOMPARE(first->value(QStringLiteral("label")).toInt(), 3);
    QCOMPARE(first->fileSize(), quint64(5000));
    QCOMPARE(first->creationDate(), since1904(3000000000u));
    QCOMPARE(first->modificationDate(), since1904(3000000600u));
    QCOMPARE(first->dimensions(), QStringLiteral("{640, 480}"));
    QCOMPARE(first->notes(), QStringLiteral("Source: Web\r\rAuthor: Zo\u00EB\r\rDesc"));
    // The separator here is a comma with a space. The movie's "red,green" has no space and
    // therefore stays a single keyword, unlike in tagged version 1, where "red,blue" gives two.
    QCOMPARE(keywordsOf(first), QStringList({QStringLiteral("green"), QStringLiteral("red")}));
    const QVariantMap state = first->windowState();
    QCOMPARE(state.value(QStringLiteral("rota")).toInt(), 90);
    QCOMPARE(state.value(QStringLiteral("flls")).toBool(), true);
    // Width and height are known for this entry, so the crop is turned bottom-up with 480 - 110 =
    // 370. The movie has width 0 and keeps its crop unconverted under olcr.
    QCOMPARE(state.value(QStringLiteral("crpr")).toString(), QStringLiteral("{{20, 370}, {200, 100}}"));
    QVERIFY(!first->thumbnailNeedsUpdate());
    // The thumbnail was turned back against the window's quarter turn, so 64 by 48 became 48 by 64.
    const QImage corrected = QImage::fromData(first->thumbnail()->sourceData());
    QCOMPARE(corrected.size(), QSize(48, 64));

    const TLBrowserItemPtr movie = items.at(1);
    QCOMPARE(movie->dimensions(), QStringLiteral("{0, 480}"));
    QCOMPARE(movie->windowState().value(QStringLiteral("olcr")).toString(), QStringLiteral("{{20, 10}, {200, 100}}"));
    QCOMPARE(keywordsOf(movie), QStringList({QStringLiteral("red,green")}));

    // A block of the wrong length gives no window state; the fields behind it stay in step.
    const TLBrowserItemPtr last = items.at(2);
    QVERIFY(last->value(QStringLiteral("windowState")).isNull());
    QCOMPARE(last->dimensions(), QStringLiteral("{10, 480}"));
    // The author is empty, and its paragraph is left out together with the separator, so there is
    // no "Author:" line without a name.
    QCOMPARE(last->notes(), QStringLiteral("Source: Web\r\rDesc"));
}

// Converts 480 damaged files, 60 for each of eight fixtures, and accepts success or refusal as
// long as each conversion returns and any error is one of the three listed codes. A prompt is
// expected here, because the tagged version 2 fixture carries a verifier, so the callback cancels
// instead of failing the test.
void TLLegacyBrowserImporterTest::mutatedFilesEndInAResult()
{
    TLBrowserDocument::setPasswordRequest(
        [](const QString &, const std::function<bool(const QString &)> &, bool *) { return std::optional<QString>(); });
    QList<QByteArray> fixtures;
    for (const bool little : {false, true}) {
        fixtures.append(taggedVersion2File(little, m_picture, m_otherPicture, legacyVerifier(QStringLiteral("pw"))));
        fixtures.append(taggedVersion1File(little, m_picture, m_otherPicture));
        fixtures.append(untaggedVersion3File(little, {{"JPEG", m_picture}, {"fold", m_dir.path()}}, false));
        fixtures.append(untaggedVersion4File(little, {{"JPEG", m_picture, 640, windowBlock(), "Ann", "a, b"}}));
    }
    // A fixed seed repeats the same random sequence in every run, so a failing round can be
    // produced again.
    std::mt19937 random(20261215);
    const QString path = m_dir.filePath(QStringLiteral("mutated.sshw"));
    int converted = 0;
    for (const QByteArray &fixture : fixtures) {
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = fixture;
            const auto anywhere = [&random](qsizetype size) {
                // Starts at 6 to spare the four cookie bytes and the two version bytes. Damage
                // there would mostly end in a refusal at the header and never reach the readers
                // behind it.
                return qsizetype(std::uniform_int_distribution<qsizetype>(6, size - 1)(random));
            };
            switch (round % 4) {
            // The four kinds of damage take turns, 15 rounds each. This one leaves at least the
            // header and removes at least one byte.
            case 0: bytes.truncate(anywhere(bytes.size())); break;
            case 1:
                for (int i = 0; i < 8; ++i)
                    bytes[anywhere(bytes.size())] = char(random());
                break;
            // Taking 4 off the size keeps the four new bytes inside the file, so its length does
            // not change. They turn a count or length they hit into the largest unsigned value, or
            // -1 if it is signed.
            case 2: bytes.replace(anywhere(bytes.size() - 4), 4, QByteArray("\xFF\xFF\xFF\xFF", 4)); break;
            // In a big-endian file this is the most negative signed 32-bit number. A little-endian
            // one reads the same bytes as 128.
            case 3: bytes.replace(anywhere(bytes.size() - 4), 4, QByteArray("\x80\x00\x00\x00", 4)); break;
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closing flushes the buffered bytes, so that convert(), which opens the file by its
            // path, sees all of them.
            file.close();
            QElapsedTimer timer;
            timer.start();
            const Conversion conversion = convert(path);
            // Catches a loop driven by a count from the file, not a speed.
            QVERIFY2(timer.elapsed() < 20000, qPrintable(QStringLiteral("round %1 hung").arg(round)));
            // A refused file may leave the error null, as several rows of conversionEntry_data()
            // do, so the code is checked only when there is one.
            if (!conversion.error.isNull())
                QVERIFY(QList<qint64>({TLError::CreatedWithNewerVersion, TLError::CouldNotOpen, TLError::WrongPassword})
                            .contains(conversion.error.code()));
            converted += conversion.converted;
        }
    }
    // Most mutations leave a readable file.
    QVERIFY(converted > 0);
}
