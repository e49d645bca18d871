/*
 * Checks how numbers are read from text and how loosely typed values become integers. The scanner
 * starts at a given position, takes the longest number found there and moves the position just
 * past it, or leaves the position alone when there is none. The integer conversions cut off
 * fractions, clamp what does not fit and fall back to 0. Both tests are driven by tables, so a new
 * case is one more row.
 */
#include "tests/Tessellaray/Core/TLNumberValueTest.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <QColor>
#include <QTest>

#include <limits>

void TLNumberValueTest::scansDecimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("expected");
    // The position after the scan, counted from the beginning of the text and not from the start
    // column.
    QTest::addColumn<int>("end");

    constexpr double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("integer") << "12" << 0 << "." << true << 12.0 << 2;
    // Six characters belong to the number, -3.5 times 100, and the scan stops in front of the x.
    QTest::newRow("stops at text") << "-3.5e2x" << 0 << "." << true << -350.0 << 6;
    QTest::newRow("plus sign") << "+7" << 0 << "." << true << 7.0 << 2;
    QTest::newRow("bare fraction") << ".5" << 0 << "." << true << 0.5 << 2;
    // A separator with no digits after it is still consumed, so the position moves to 2.
    QTest::newRow("separator at the end") << "5." << 0 << "." << true << 5.0 << 2;
    // An e without digits after it is not an exponent. The scan falls back to the 1 and leaves the
    // e for the caller.
    QTest::newRow("e without digits") << "1e" << 0 << "." << true << 1.0 << 1;
    QTest::newRow("e with sign only") << "1e+x" << 0 << "." << true << 1.0 << 1;
    QTest::newRow("from the middle") << "ab12cd" << 2 << "." << true << 12.0 << 4;
    QTest::newRow("comma separator") << "1,5" << 0 << "," << true << 1.5 << 3;
    // Only the given separator counts, so under a comma the full stop ends the number after the 1.
    QTest::newRow("full stop under comma") << "1.5" << 0 << "," << true << 1.0 << 1;
    // An overflow is still a number found: the result is infinity and the whole text is consumed.
    QTest::newRow("overflow") << "1e400" << 0 << "." << true << infinity << 5;
    QTest::newRow("negative overflow") << "-9e999" << 0 << "." << true << -infinity << 6;
    QTest::newRow("underflow") << "1e-400" << 0 << "." << true << 0.0 << 6;
    QTest::newRow("separator only") << "." << 0 << "." << false << 0.0 << 0;
    QTest::newRow("sign only") << "-x" << 0 << "." << false << 0.0 << 0;
    QTest::newRow("exponent only") << "e5" << 0 << "." << false << 0.0 << 0;
    // Blanks are not skipped, so a caller has to move past them before scanning.
    QTest::newRow("blank first") << " 1" << 0 << "." << false << 0.0 << 0;
    // Starting at the end of the text is allowed; nothing is found and the position stays at 2.
    QTest::newRow("at the end") << "12" << 2 << "." << false << 0.0 << 2;
    QTest::newRow("non-ASCII digits") << "١٢" << 0 << "." << false << 0.0 << 0;
}

void TLNumberValueTest::scansDecimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, separator);
    QFETCH(bool, found);
    QFETCH(double, expected);
    QFETCH(int, end);

    qsizetype position = start;
    const std::optional<double> number = TLNumberValue::scanDouble(text, &position, separator);
    QCOMPARE(number.has_value(), found);
    // The number may be read only when one was found; the position is checked in both cases.
    if (found)
        QCOMPARE(*number, expected);
    QCOMPARE(position, qsizetype(end));
}

void TLNumberValueTest::integersSaturate_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<qint32>("int32");

    constexpr qint64 max64 = std::numeric_limits<qint64>::max();
    constexpr qint64 min64 = std::numeric_limits<qint64>::min();
    constexpr qint32 max32 = std::numeric_limits<qint32>::max();
    constexpr qint32 min32 = std::numeric_limits<qint32>::min();
    QTest::newRow("2.7 truncates") << QVariant(2.7) << qint64(2) << 2;
    QTest::newRow("-2.7 truncates") << QVariant(-2.7) << qint64(-2) << -2;
    // NaN has no nearest integer to clamp to, so it becomes 0.
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(0) << 0;
    QTest::newRow("huge real") << QVariant(1e300) << max64 << max32;
    QTest::newRow("huge negative real") << QVariant(-1e300) << min64 << min32;
    // 2^63 is one more than the largest 64-bit integer, so it is clamped. The negative counterpart
    // in the next row is exactly the smallest one and fits.
    QTest::newRow("2^63 as a real") << QVariant(0x1p63) << max64 << max32;
    QTest::newRow("-2^63 as a real") << QVariant(-0x1p63) << min64 << min32;
    QTest::newRow("largest unsigned") << QVariant(std::numeric_limits<quint64>::max()) << max64 << max32;
    // The 32-bit result is clamped to 2147483647. Plain truncation to 32 bits would give
    // 705032704.
    QTest::newRow("beyond 32 bits") << QVariant(qint64(5000000000)) << qint64(5000000000) << max32;
    // A double cannot hold this value and would round it to 2^63, so the row fails if integers
    // take a detour through floating point.
    QTest::newRow("exact large integer") << QVariant(max64 - 1) << max64 - 1 << max32;
    QTest::newRow("boolean") << QVariant(true) << qint64(1) << 1;
    QTest::newRow("numeric text") << QVariant("-42") << qint64(-42) << -42;
    QTest::newRow("other text") << QVariant("abc") << qint64(0) << 0;
    QTest::newRow("no value") << QVariant() << qint64(0) << 0;
    // A variant of a type that is not numeric gives 0, just like unreadable text.
    QTest::newRow("colour") << QVariant(QColor(Qt::red)) << qint64(0) << 0;
}

void TLNumberValueTest::integersSaturate()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, integer);
    QFETCH(qint32, int32);
    QCOMPARE(TLNumberValue::integerValue(value), integer);
    QCOMPARE(TLNumberValue::intValue(value), int32);
}
