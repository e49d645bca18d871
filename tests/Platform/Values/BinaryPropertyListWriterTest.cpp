/*
 * Writes values with PropertyList::write and inspects the binary result directly: the bytes of the
 * top object, the field sizes and object count in the trailer, and what reading the data back
 * yields. The exact bytes matter because a wasteful encoding would still read back correctly and
 * go unnoticed. writeBinary warns with the writer's error when nothing was produced, so a failed
 * comparison can be traced to its cause.
 */
#include "tests/Platform/Values/BinaryPropertyListWriterTest.h"

#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Values/PropertyListTestSupport.h"

#include <QDateTime>
#include <QTest>

#include <limits>

using platform::PropertyList;
using platform::PropertyListUid;
using namespace tl::test;

namespace {

QByteArray writeBinary(const QVariant &value)
{
    QString error;
    const QByteArray data = PropertyList::write(value, PropertyList::Format::Binary, &error);
    if (data.isEmpty())
        qWarning("write failed: %s", qPrintable(error));
    return data;
}

// A TrailerField is a distance from the end of the data, so the data must hold a complete trailer.
quint8 trailerByte(const QByteArray &data, TrailerField field)
{
    return quint8(data[data.size() - field]);
}

quint64 trailerNumber(const QByteArray &data, TrailerField field)
{
    quint64 value = 0;
    // Collects eight bytes starting at the field, highest first, the byte order of the format.
    for (qsizetype i = data.size() - field, end = i + 8; i < end; ++i)
        value = value << 8 | quint8(data[i]);
    return value;
}

} // namespace

void BinaryPropertyListWriterTest::encodesScalarsCompactly_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("encoded"); // the top object, right after the header

    QTest::newRow("0") << QVariant(qint64(0)) << hex("10 00");
    QTest::newRow("255") << QVariant(qint64(255)) << hex("10 ff");
    // Integers take 1, 2, 4 or 8 bytes, whichever fits first: 255 still needs one, 256 two and
    // 65536 four.
    QTest::newRow("256") << QVariant(qint64(256)) << hex("11 0100");
    QTest::newRow("65536") << QVariant(qint64(65536)) << hex("12 00010000");
    QTest::newRow("2^32") << QVariant(qint64(1) << 32) << hex("13 0000000100000000");
    // The shorter widths are read as unsigned, so a lone ff would come back as 255. Negative
    // numbers therefore always need the eight-byte form.
    QTest::newRow("-1 takes 8 bytes") << QVariant(qint64(-1)) << hex("13 ffffffffffffffff");
    QTest::newRow("int") << QVariant(int(-2)) << hex("13 fffffffffffffffe");
    // In eight bytes this pattern means -1; the zero upper half keeps it positive.
    QTest::newRow("UINT64_MAX takes 16 bytes")
        << QVariant(std::numeric_limits<quint64>::max()) << hex("14 0000000000000000 ffffffffffffffff");
    QTest::newRow("small quint64") << QVariant(quint64(7)) << hex("10 07");
    QTest::newRow("real") << QVariant(1.5) << hex("23 3ff8000000000000");
    QTest::newRow("true") << QVariant(true) << hex("09");
    QTest::newRow("ASCII string") << QVariant(QStringLiteral("abc")) << hex("53 616263");
    QTest::newRow("UTF-16 string") << QVariant(QString::fromUtf8("é")) << hex("61 00e9");
    // A low half of f is reserved for "count follows", so 14 is the largest count that fits into
    // the marker.
    QTest::newRow("15 characters need a count object")
        << QVariant(QString(15, QLatin1Char('a'))) << hex("5f 10 0f") + QByteArray(15, 'a');
    QTest::newRow("data") << QVariant(QByteArray("\x01\x02\x03")) << hex("43 010203");
    QTest::newRow("small UID") << QVariant::fromValue(PropertyListUid{5}) << hex("80 05");
    // 300 is 0x012c. The low half of a UID marker is its byte count less one, hence 81 for two
    // bytes.
    QTest::newRow("two-byte UID") << QVariant::fromValue(PropertyListUid{300}) << hex("81 012c");
    // Dates are stored as seconds from the start of 2001 in UTC, so this one is 0.0.
    QTest::newRow("reference date") << QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC))
                                    << hex("33 0000000000000000");
    // 02:00 at two hours ahead is midnight UTC, which makes 86400.0 seconds. Leaving out the
    // conversion would give 93600.
    QTest::newRow("a day later, given in UTC+2")
        << QVariant(QDateTime(QDate(2001, 1, 2), QTime(2, 0), Qt::OffsetFromUTC, 7200))
        << hex("33 40f5180000000000");
}

void BinaryPropertyListWriterTest::encodesScalarsCompactly()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, encoded);
    const QByteArray data = writeBinary(value);
    // Bytes 0 to 7 are the header. Only the length of the expected object is compared, because the
    // table and trailer follow it; hex keeps a failure readable.
    QCOMPARE(data.mid(8, encoded.size()).toHex(' '), encoded.toHex(' '));
}

void BinaryPropertyListWriterTest::picksSmallestTableSizes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("offsetSize");
    QTest::addColumn<int>("referenceSize");

    // The integers must differ, as equal ones might share an object. With the list itself they
    // make 301 objects, more than one-byte references can number.
    QVariantList distinct;
    for (qint64 i = 0; i < 300; ++i)
        distinct.append(i);
    QTest::newRow("small") << QVariant(QVariantList{qint64(1), qint64(2), qint64(3)}) << 1 << 1;
    QTest::newRow("301 objects") << QVariant(distinct) << 2 << 2;
    // An offset above 65535 would fit into three bytes, but four are expected: the sizes step
    // through powers of two. Three objects still need just one-byte references, so the two sizes
    // are chosen independently.
    QTest::newRow("offsets beyond 64 KiB")
        << QVariant(QVariantList{QByteArray(70000, 'x'), qint64(1)}) << 4 << 1;
}

void BinaryPropertyListWriterTest::picksSmallestTableSizes()
{
    QFETCH(QVariant, value);
    QFETCH(int, offsetSize);
    QFETCH(int, referenceSize);
    const QByteArray data = writeBinary(value);
    QCOMPARE(int(trailerByte(data, OffsetSizeField)), offsetSize);
    QCOMPARE(int(trailerByte(data, ReferenceSizeField)), referenceSize);
    QCOMPARE(describe(PropertyList::read(data)), describe(value));
}

void BinaryPropertyListWriterTest::writesEachStringOnce()
{
    const QVariantMap value{
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("b"), QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}}};
    const QByteArray data = writeBinary(value);
    // The dictionary, the array, "a" and "b".
    QCOMPARE(trailerNumber(data, ObjectCountField), quint64(4));
    QCOMPARE(describe(PropertyList::read(data)), describe(value));
}

void BinaryPropertyListWriterTest::keepsStringsXmlCannotCarry()
{
    // A bell, an escape character and half a surrogate pair are all forbidden in XML 1.0. The
    // binary form stores plain UTF-16 units and must return them unchanged.
    const QString text = QStringLiteral("bell\a, escape\x1b, ") + QChar(0xd800) + QStringLiteral(" alone");
    const QVariant value = QVariantList{text};
    QCOMPARE(describe(PropertyList::read(writeBinary(value))), describe(value));
}
