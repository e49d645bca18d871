/*
 * Writes small files byte by byte with OlderFileWriter and reads them back through TLDeserializer,
 * checking the values and also where the reader stands afterwards. A test appends its records,
 * hands the bytes to readerOn(), and then reads in the order of writing, because a read starts
 * where the last one stopped. The position matters as much as the value: one wrong step would make
 * the next record start in the middle of another. Most records are written for both byte orders
 * through the rows of typedRecords_data().
 */
#include "tests/Tessellaray/Browser/Reader/TLDeserializerTest.h"

#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"
#include "tests/Tessellaray/Browser/Reader/OlderFileWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QRectF>
#include <QTemporaryFile>
#include <QTest>
#include <QTimeZone>

namespace {

// A reader on the bytes, through a file as the program reads them.
std::unique_ptr<TLDeserializer> readerOn(const QByteArray &bytes, QTemporaryFile &storage)
{
    // A QTemporaryFile has no name before it is opened, and fileName() is needed below. The caller
    // owns storage because its destructor removes the file; the tests declare it before the
    // reader, so the reader goes first.
    if (!storage.open())
        return nullptr;
    storage.write(bytes);
    // Without the flush the bytes could still sit in the buffer of storage, and the second QFile
    // on the same path would see a shorter file.
    storage.flush();
    auto file = std::make_unique<QFile>(storage.fileName());
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    // The byte order has to be known before the reader is made, so it comes from the first four
    // bytes: BRSR counts as big-endian, its reverse RSRB as little-endian.
    const bool littleEndian = !TLDeserializer::isBigEndianCookie(bytes.left(4));
    return TLDeserializer::deserializerWithFile(std::move(file), storage.fileName(), littleEndian);
}

} // namespace

void TLDeserializerTest::headerAndByteOrder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("littleEndian");
    QTest::addColumn<quint32>("cookie");
    QTest::addColumn<quint16>("version");

    // Both BRSR rows mean version 0x0200: the bytes are 02 00 in big-endian order and 00 02 in
    // little-endian order. The length is passed because the text holds a zero byte, at which
    // QByteArray would otherwise stop.
    QTest::newRow("BRSR 2, big") << QByteArray("BRSR\x02\x00", 6) << true << false << OlderFileWriter::code("BRSR") << quint16(0x0200);
    QTest::newRow("BRSR 2, little") << QByteArray("RSRB\x00\x02", 6) << true << true << OlderFileWriter::code("BRSR") << quint16(0x0200);
    QTest::newRow("sNAP 4, little") << QByteArray("PANs\x04\x00", 6) << true << true << OlderFileWriter::code("sNAP") << quint16(4);
    // The cookie is whole, but only one of the two version bytes is there, so no reader may be
    // made. The columns after "made" are then not compared.
    QTest::newRow("five bytes") << QByteArray("BRSR\x02", 5) << false << false << 0u << quint16(0);
}

void TLDeserializerTest::headerAndByteOrder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, made);
    QFETCH(bool, littleEndian);
    QFETCH(quint32, cookie);
    QFETCH(quint16, version);
    QTemporaryFile storage;
    const auto reader = readerOn(bytes, storage);
    QCOMPARE(bool(reader), made);
    if (!reader)
        return;
    QCOMPARE(reader->littleEndian(), littleEndian);
    QCOMPARE(reader->cookie(), cookie);
    QCOMPARE(reader->version(), version);
    // Four bytes of cookie and two of version are used up, so the records begin at offset 6.
    QCOMPARE(reader->offset(), quint64(6));
}

void TLDeserializerTest::typedRecords_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<qint8>("type");

    for (const bool little : {false, true}) {
        const char *order = little ? "little" : "big";
        QTest::addRow("data, %s", order) << little << QVariant(QByteArray("\x01\x02\x03", 3)) << qint8(0);
        QTest::addRow("boolean, %s", order) << little << QVariant(true) << qint8(1);
        QTest::addRow("int8, %s", order) << little << QVariant(-5) << qint8(2);
        // The top bit of 0xBEEF is set on purpose: read as a signed number it would be -16657
        // instead of 48879.
        QTest::addRow("uint16, %s", order) << little << QVariant(uint(0xBEEF)) << qint8(2);
        QTest::addRow("uint32, %s", order) << little << QVariant(quint32(0xDEADBEEF)) << qint8(2);
        QTest::addRow("uint64, %s", order) << little << QVariant(quint64(0x0102030405060708)) << qint8(2);
        // 2.5 and 0.25 have exact binary forms, so the values can be compared without a tolerance.
        QTest::addRow("double, %s", order) << little << QVariant(2.5) << qint8(3);
        QTest::addRow("float, %s", order) << little << QVariant(0.25f) << qint8(3);
        // The record holds 86430.0, which is 86400 + 30 seconds: one day and half a minute after
        // the start of 2001 in UTC.
        QTest::addRow("date, %s", order)
            << little << QVariant(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 30), Qt::UTC)) << qint8(4);
        QTest::addRow("string, %s", order) << little << QVariant(QStringLiteral("Caf\u00E9")) << qint8(5);
        QTest::addRow("rect, %s", order) << little << QVariant(QRectF(1, 2, 30, 40)) << qint8(6);
        QTest::addRow("list head, %s", order) << little << QVariant(quint32(7)) << qint8(127);
        // A type the reader does not know comes back as its raw bytes, so here the length must
        // come from the size field.
        QTest::addRow("unknown type, %s", order) << little << QVariant(QByteArray("zz")) << qint8(42);
    }
}

void TLDeserializerTest::typedRecords()
{
    QFETCH(bool, littleEndian);
    QFETCH(QVariant, expected);
    QFETCH(qint8, type);

    OlderFileWriter writer(littleEndian);
    // The list head is picked by its type, since its expected count is a uint like the value of
    // the uint32 row and the switch below could not tell them apart.
    if (type == 127)
        writer.list("itm#", 7);
    else switch (expected.metaType().id()) {
    // The byte is 7, not 1, and must still read as true. The 99 does not match the single byte of
    // payload, so a reader that trusted it would miss the next record.
    case QMetaType::Bool: writer.record("bool", type, QByteArray(1, '\x07'), 99u); break;
    case QMetaType::Int: writer.number(OlderFileWriter::code("int8")).raw(QByteArray(1, char(type))).number(1u).raw(QByteArray(1, char(-5))); break;
    case QMetaType::UInt:
        // The uint16 and uint32 rows both arrive here, because QVariant holds either value as a
        // uint. The value itself decides whether two or four bytes are written.
        if (expected.toUInt() == 0xBEEF)
            writer.number(OlderFileWriter::code("ui16")).raw(QByteArray(1, char(type))).number(2u).number(quint16(0xBEEF));
        else
            writer.number(OlderFileWriter::code("ui32")).raw(QByteArray(1, char(type))).number(4u).number(expected.toUInt());
        break;
    case QMetaType::ULongLong: writer.number(OlderFileWriter::code("ui64")).raw(QByteArray(1, char(type))).number(8u).number(expected.toULongLong()); break;
    case QMetaType::Double: {
        const double value = expected.toDouble();
        // The bits are copied into an integer of the same width, which number() can then write in
        // the chosen byte order.
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        writer.number(OlderFileWriter::code("dbl ")).raw(QByteArray(1, char(type))).number(8u).number(bits);
        break;
    }
    case QMetaType::Float: {
        const float value = expected.toFloat();
        quint32 bits;
        std::memcpy(&bits, &value, 4);
        writer.number(OlderFileWriter::code("flt ")).raw(QByteArray(1, char(type))).number(4u).number(bits);
        break;
    }
    // A date takes eight bytes whatever its size field says.
    case QMetaType::QDateTime: writer.number(OlderFileWriter::code("sdat")).raw(QByteArray(1, char(type))).number(1234u).number(std::bit_cast<quint64>(86430.0)); break;
    case QMetaType::QString: writer.string("name", expected.toString()); break;
    case QMetaType::QRectF:
        // The size field says 0, yet four floats follow, 16 bytes in all: x, y, width and height.
        writer.number(OlderFileWriter::code("rect")).raw(QByteArray(1, char(type))).number(0u);
        for (const float value : {1.0f, 2.0f, 30.0f, 40.0f})
            writer.number(std::bit_cast<quint32>(value));
        break;
    // Takes the plain data row and the one of unknown type 42, which differ only in their type
    // byte and payload.
    default:
        writer.record("data", type, expected.toByteArray());
        break;
    }
    // This second record is a marker. If the first one were read a byte too short or too long, the
    // tag and text checked at the end would not match.
    writer.string("next", QStringLiteral("after"));

    QTemporaryFile storage;
    const auto reader = readerOn(writer.bytes(), storage);
    QVERIFY(reader);
    quint32 tag = 0;
    qint8 readType = -1;
    const QVariant value = reader->nextObjectAndTag(&tag, &readType);
    QCOMPARE(readType, type);
    QCOMPARE(value, expected);
    // Whatever the record's size field said, the next record is read from the right place.
    QCOMPARE(reader->nextObjectAndTag(&tag, &readType), QVariant(QStringLiteral("after")));
    QCOMPARE(tag, OlderFileWriter::code("next"));
    QVERIFY(reader->atEnd());
}

void TLDeserializerTest::readsPastTheEndReadNothing()
{
    OlderFileWriter writer(false);
    writer.record("bad ", 5, QByteArray("\xFF\xFE", 2)); // not UTF-8: nothing, but read
    writer.record("int?", 2, QByteArray("abc"));         // a width no integer has: reads nothing
    writer.raw("abc");                                    // three bytes: shorter than any head
    QTemporaryFile storage;
    const auto reader = readerOn(writer.bytes(), storage);
    QVERIFY(reader);
    quint32 tag = 0;
    qint8 type = 0;
    QVERIFY(!reader->nextObjectAndTag(&tag, &type).isValid());
    QCOMPARE(tag, OlderFileWriter::code("bad "));
    QVERIFY(!reader->nextObjectAndTag(&tag, &type).isValid());
    QCOMPARE(tag, OlderFileWriter::code("int?"));
    // The reader stands behind the size field; the three payload bytes and the three loose ones
    // remain.
    const quint64 before = reader->offset();
    // Counted from the start of the file, 6 bytes of header, 11 of the first record and 9 of the
    // second one's head put the reader at 26, and the data is 32 bytes long.
    QCOMPARE(reader->dataLength() - before, quint64(6));
    // A long needs eight bytes and six are left. The result 0 could also be a real value, so the
    // unmoved offset is what shows that nothing was read.
    QCOMPARE(reader->readLongLong(), quint64(0));
    QCOMPARE(reader->offset(), before);
    // Asking for nothing and asking for one byte too many both give a null array and leave the
    // offset alone, so the exact remainder of six can still be read.
    QVERIFY(reader->readDataWithSize(0).isNull());
    QVERIFY(reader->readDataWithSize(7).isNull());
    QCOMPARE(reader->offset(), before);
    QCOMPARE(reader->readDataWithSize(6), QByteArray("abcabc"));
    QVERIFY(reader->atEnd());
    // A step past the end is cut to the end, which keeps the offset from ever exceeding
    // dataLength() here.
    reader->advanceOffset(100);
    QCOMPARE(reader->offset(), reader->dataLength());
}

void TLDeserializerTest::skippingLists()
{
    OlderFileWriter writer(true);
    // The first list announces two entries, the data record and the head of the inner list. The
    // string belongs to the inner list, whose head announces one.
    writer.list("hed#", 2).record("skip", 0, QByteArray(10, 'x')).list("sub#", 1).string("name", QStringLiteral("kept"));
    QTemporaryFile storage;
    const auto reader = readerOn(writer.bytes(), storage);
    QVERIFY(reader);
    quint32 tag = 0;
    qint8 type = 0;
    QCOMPARE(reader->nextObjectAndTag(&tag, &type), QVariant(quint32(2)));
    // Two records: the data and the list head, but not the list's own record.
    reader->skipTypedTags(2);
    QCOMPARE(reader->nextObjectAndTag(&tag, &type), QVariant(QStringLiteral("kept")));
    // A count far beyond the data stops at its end.
    reader->skipTypedTags(0x7FFFFFFF);
    QVERIFY(reader->atEnd());
}

void TLDeserializerTest::stringsOfUnknownEncoding()
{
    // None of the encodings is named in the file, so the reader must judge by the bytes. 0x8F is è
    // in the first string and П in the second, so one byte alone cannot decide it.
    OlderFileWriter writer(true, "sNAP", 4);
    const QByteArray roman("Caf\x8E cr\x8Fme", 10);              // Mac Roman: é, è
    const QByteArray cyrillic("\x8F\xF0\xE8\xE2\xE5\xF2", 6);     // Mac Cyrillic: Привет
    // The two Mac strings are not valid UTF-8, while this one is: ë takes two bytes, which makes
    // the text four bytes long.
    writer.raw(roman).raw(cyrillic).raw(QStringLiteral("Zoë").toUtf8());
    QTemporaryFile storage;
    const auto reader = readerOn(writer.bytes(), storage);
    QVERIFY(reader);
    QCOMPARE(reader->readStringOfUnknownEncodingWithSize(quint32(roman.size())), QStringLiteral("Caf\u00E9 cr\u00E8me"));
    QCOMPARE(reader->readStringOfUnknownEncodingWithSize(quint32(cyrillic.size())),
             QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"));
    QVERIFY(!reader->readStringOfUnknownEncodingWithSize(0));
    // Four bytes are left, so a size of 100 gives no string and must not move the reader, or the
    // last string would be lost.
    const quint64 before = reader->offset();
    QVERIFY(!reader->readStringOfUnknownEncodingWithSize(100));
    QCOMPARE(reader->offset(), before);
    QCOMPARE(reader->readStringOfUnknownEncodingWithSize(4), QStringLiteral("Zo\u00EB"));
}
