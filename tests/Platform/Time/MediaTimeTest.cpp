/*
 * Checks times held as a value over a scale, and ranges made of a start and a duration. Their text
 * form is tested both ways, with a list of malformed texts that have to be refused. The arithmetic
 * tests mix scales, where rounding and overflow matter, and the last test covers ranges that run
 * backwards.
 */
#include "tests/Platform/Time/MediaTimeTest.h"

#include "Platform/Time/MediaTime.h"

#include <QTest>

#include <limits>

using platform::MediaTime;
using platform::MediaTimeRange;

void MediaTimeTest::textRoundTrips_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("six seconds") << qint64(3600) << qint64(600) << QStringLiteral("3600/600");
    // The sign belongs to the value; a negative scale is among the refused texts.
    QTest::newRow("negative") << qint64(-25) << qint64(30000) << QStringLiteral("-25/30000");
    QTest::newRow("largest value") << std::numeric_limits<qint64>::max() << qint64(2147483647)
                                   << QStringLiteral("9223372036854775807/2147483647");
}

void MediaTimeTest::textRoundTrips()
{
    QFETCH(qint64, value);
    QFETCH(qint64, scale);
    QFETCH(QString, text);
    const MediaTime time{value, scale, 0};
    QCOMPARE(time.text(), text);
    QCOMPARE(MediaTime::fromText(text), std::optional<MediaTime>(time));

    const MediaTimeRange range{time, MediaTime{7, scale, 0}};
    // A range is its two times joined by a comma, such as "3600/600,7/600".
    QCOMPARE(range.text(), text + QStringLiteral(",7/") + QString::number(scale));
    QCOMPARE(MediaTimeRange::fromText(range.text()), std::optional<MediaTimeRange>(range));
    // A scale of 0 is written as the default scale.
    QCOMPARE((MediaTime{5, 0, 0}).text(), QStringLiteral("5/600"));
}

void MediaTimeTest::refusesMalformedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // 2147483648 is one more than the largest scale accepted above, and the value of twenty nines
    // does not fit 64 bits. The last text is a valid range, but not a single time.
    for (const char *text : {"600", "1/0", "1/-600", "a/600", "1/600x", " 1/600", "1.5/600", "1/2147483648",
                             "99999999999999999999/600", "1//600", "-/600", "1/600,2/600"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void MediaTimeTest::refusesMalformedTexts()
{
    QFETCH(QString, text);
    QVERIFY(!MediaTime::fromText(text));
    // The second half is well formed, so the refusal must come from the first. For the row that is
    // already a range, this makes three parts, which is one too many.
    QVERIFY(!MediaTimeRange::fromText(text + QStringLiteral(",1/600")));
}

void MediaTimeTest::comparesAndAddsAcrossScales()
{
    QCOMPARE(MediaTime::compare(MediaTime{1, 1, 0}, MediaTime{600, 600, 0}), 0);
    // By cross-multiplying, 1001 * 600 = 600600 against 20 * 30000 = 600000, so the left time is
    // later by a hair.
    QCOMPARE(MediaTime::compare(MediaTime{1001, 30000, 0}, MediaTime{20, 600, 0}), 1);
    // The cross products of these values exceed 64 bits, so a comparison in qint64 would overflow.
    QCOMPARE(MediaTime::compare(MediaTime{std::numeric_limits<qint64>::max(), 600, 0}, MediaTime{std::numeric_limits<qint64>::max(), 601, 0}), 1);
    // The result takes the left operand's scale: 1/2 becomes 300/600, and 1200 + 300 = 1500.
    QCOMPARE((MediaTime{1200, 600, 0} + MediaTime{1, 2, 0}), (MediaTime{1500, 600, 0}));
    // 3/1 is 1800/600, and a difference below zero is kept: 1200 - 1800 = -600.
    QCOMPARE((MediaTime{1200, 600, 0} - MediaTime{3, 1, 0}), (MediaTime{-600, 600, 0}));
    // 1001/30000 s is 20.02 units of 1/600: rounded to the nearest unit.
    QCOMPARE((MediaTime{1001, 30000, 0}).convertedToScale(600), (MediaTime{20, 600, 0}));
    // Half a unit rounds away from zero, so -0.5 becomes -1 and not 0.
    QCOMPARE((MediaTime{-1, 2, 0}).convertedToScale(1), (MediaTime{-1, 1, 0}));
}

void MediaTimeTest::selectionReadTheRightWayRound()
{
    const MediaTimeRange backwards{MediaTime{3000, 600, 0}, MediaTime{-1200, 600, 0}};
    // The range starts at 3000 and runs back 1200, so it covers 1800 to 3000: the start moves to
    // 1800 and the duration turns positive.
    QCOMPARE(backwards.normalized(), (MediaTimeRange{MediaTime{1800, 600, 0}, MediaTime{1200, 600, 0}}));
    // The ends may come in either order: 5 s and 1200/600 = 2 s give a start of 2 s and a duration
    // of 3 s.
    QCOMPARE(MediaTimeRange::between(MediaTime{5, 1, 0}, MediaTime{1200, 600, 0}),
             (MediaTimeRange{MediaTime{2, 1, 0}, MediaTime{3, 1, 0}}));
    // The second member is a duration, not an end: 600 + 600 = 1200.
    QCOMPARE((MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{600, 600, 0}}).end(), (MediaTime{1200, 600, 0}));
}
