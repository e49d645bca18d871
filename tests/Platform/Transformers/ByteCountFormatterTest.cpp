/*
 * Checks how byte counts are turned into short readable sizes. The rows sit at the edges where the
 * unit, the number of decimals or the wording changes, and a fixed locale keeps the expected texts
 * the same everywhere.
 */
#include "tests/Platform/Transformers/ByteCountFormatterTest.h"

#include "Platform/Transformers/ByteCountFormatter.h"

#include <QLocale>
#include <QTest>

using platform::ByteCountFormatter;

void ByteCountFormatterTest::initTestCase()
{
    // Runs once before the tests, so that a machine set to a decimal comma does not fail on "1.6
    // MB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void ByteCountFormatterTest::stringFromByteCount_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << quint64(0) << QStringLiteral("Zero KB");
    QTest::newRow("one byte") << quint64(1) << QStringLiteral("1 byte");
    QTest::newRow("bytes") << quint64(999) << QStringLiteral("999 bytes");
    // Units are steps of 1000; with steps of 1024 this would be 488 KB.
    QTest::newRow("whole kilobytes") << quint64(500000) << QStringLiteral("500 KB");
    // Kilobytes have no decimals: 1.499 rounds to 1.
    QTest::newRow("kilobytes round") << quint64(1499) << QStringLiteral("1 KB");
    // 999.999 KB rounds to 1000, which has to move up to the next unit and not read "1000 KB".
    QTest::newRow("just under a megabyte") << quint64(999999) << QStringLiteral("1 MB");
    QTest::newRow("whole megabyte drops the decimal") << quint64(1000000) << QStringLiteral("1 MB");
    // 1.55 rounds to 1.6 at one decimal.
    QTest::newRow("one decimal for megabytes") << quint64(1550000) << QStringLiteral("1.6 MB");
    QTest::newRow("two decimals for gigabytes") << quint64(2250000000ULL) << QStringLiteral("2.25 GB");
    QTest::newRow("trailing zero dropped") << quint64(2500000000ULL) << QStringLiteral("2.5 GB");
    // The largest quint64 is about 18.447 EB, shown with two decimals.
    QTest::newRow("largest") << quint64(18446744073709551615ULL) << QStringLiteral("18.45 EB");
}

void ByteCountFormatterTest::stringFromByteCount()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ByteCountFormatter::stringFromByteCount(bytes), expected);
}
