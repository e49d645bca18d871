/*
 * Checks the snapping of a playback rate to a fixed ladder from 1/8 to 8 and the text shown for a
 * rate. Each _data slot fills a table, and its partner slot runs once for each row.
 */
#include "tests/Tessellaray/Core/TLPlaybackRatesTest.h"

#include "Tessellaray/Source/Core/TLPlaybackRates.h"

#include <QTest>

#include <limits>

void TLPlaybackRatesTest::nearestPlaybackRate_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("expected");
    // Snapping goes up to the next step, not to the closest one: 0.3 lies nearer to 0.25 but gives
    // 0.5.
    QTest::newRow("0.3 snaps up") << 0.3f << 0.5f;
    QTest::newRow("3 snaps up") << 3.0f << 4.0f;
    QTest::newRow("just above 1") << 1.001f << 1.25f;
    QTest::newRow("on the ladder") << 0.875f << 0.875f;
    QTest::newRow("0") << 0.0f << 0.125f;
    QTest::newRow("negative") << -2.0f << 0.125f;
    QTest::newRow("8") << 8.0f << 8.0f;
    QTest::newRow("above 8") << 8.5f << 8.0f;
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << 8.0f;
    // NaN has no place on the ladder and falls back to normal speed.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 1.0f;
}

void TLPlaybackRatesTest::nearestPlaybackRate()
{
    QFETCH(float, rate);
    QFETCH(float, expected);
    QCOMPARE(NearestPlaybackRate(rate), expected);
}

void TLPlaybackRatesTest::playbackRateString_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<QString>("expected");
    const float rates[] = {0.125f, 0.25f, 0.5f, 0.75f, 0.875f, 1.0f, 1.25f, 1.5f, 2.0f, 4.0f, 8.0f};
    const char16_t *texts[] = {u"⅛", u"¼", u"½", u"¾", u"⅞", u"1", u"1¼", u"1½", u"2", u"4", u"8"};
    // The bound must match the length of both arrays, which are paired by index.
    for (int i = 0; i < 11; ++i)
        QTest::addRow("ladder %g", double(rates[i])) << rates[i] << QString::fromUtf16(texts[i]);
    QTest::newRow("3 off the ladder") << 3.0f << "3";
    QTest::newRow("0.3 off the ladder") << 0.3f << "0.3";
    QTest::newRow("0.1 is not 1/8") << 0.1f << "0.1";
}

void TLPlaybackRatesTest::playbackRateString()
{
    QFETCH(float, rate);
    QFETCH(QString, expected);
    QCOMPARE(PlaybackRateString(rate), expected);
}
