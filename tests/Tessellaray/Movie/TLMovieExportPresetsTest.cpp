/*
 * Tests the export presets' arithmetic through two tables: the picture size for a given content
 * size, and the bit rate with the estimated file size. The functions under test are static and
 * work on plain values, so no movie is opened.
 */
#include "tests/Tessellaray/Movie/TLMovieExportPresetsTest.h"

#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"

#include <QSizeF>
#include <QTest>

using P = TLMovieExportPresets;

// Sizes keep their proportions and are rounded up: 480 × 1920 / 1080 = 853.3 gives 854. In the
// very wide row the height of 400 already fits 480 lines, so the width decides: 8000 shrinks to
// 6400, a factor of 0.8, and 400 becomes 320.
void TLMovieExportPresetsTest::dimensions_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("1080p at 480 lines, rounded up") << int(P::Up480) << QSizeF(1920, 1080) << QSizeF(854, 480);
    QTest::newRow("1080p at 720 lines") << int(P::Up720) << QSizeF(1920, 1080) << QSizeF(1280, 720);
    QTest::newRow("1080p at 1080 lines") << int(P::Up1080) << QSizeF(1920, 1080) << QSizeF(1920, 1080);
    QTest::newRow("never enlarged") << int(P::Up1080) << QSizeF(640, 360) << QSizeF(640, 360);
    QTest::newRow("the current size, rounded up") << int(P::CurrentSize) << QSizeF(100.2, 50.5) << QSizeF(101, 51);
    QTest::newRow("audio only keeps the content size") << int(P::AudioOnly) << QSizeF(1920, 1080) << QSizeF(1920, 1080);
    // Only a picture over 13⅓ times as wide as high meets the width bound.
    QTest::newRow("very wide") << int(P::Up480) << QSizeF(8000, 400) << QSizeF(6400, 320);
    // With a side of 0 there is no proportion to work with, so the size comes back as it went in,
    // even though 1000 is more than 480 lines.
    QTest::newRow("a side of 0 stays") << int(P::Up480) << QSizeF(0, 1000) << QSizeF(0, 1000);
}

void TLMovieExportPresetsTest::dimensions()
{
    QFETCH(int, preset);
    QFETCH(QSizeF, content);
    QFETCH(QSizeF, expected);
    const platform::Size size = P::dimensions(preset, {content.width(), content.height()});
    QCOMPARE(QSizeF(size.width, size.height), expected);
}

void TLMovieExportPresetsTest::bitrateAndFileSize_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<bool>("hasAudio");
    QTest::addColumn<bool>("targetsFileSize");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<qint64>("fileSize");
    // 2500 kB less 160 kB for the sound over 10 s: (2340 / 10) × 8.
    QTest::newRow("480 lines, in range") << int(P::Up480) << 10.0 << qint64(2500000) << true << true << false << 1872 << qint64(2500000);
    QTest::newRow("current size, uncapped") << int(P::CurrentSize) << 10.0 << qint64(2500000) << true << true << false << 1872
                                            << qint64(2500000);
    // 9.2 s counts as 10 s, which gives the same 1872 as the row before.
    QTest::newRow("a part second counts whole") << int(P::CurrentSize) << 9.2 << qint64(2500000) << true << true << false << 1872
                                                << qint64(2500000);
    // 100 kB over 10 s is only 80, which is raised to 1200; the estimate then follows the raised
    // rate: 1200 / 8 × 10 = 1500 kB.
    QTest::newRow("small movie raised to the floor") << int(P::Up720) << 10.0 << qint64(100000) << true << false << false << 1200
                                                     << qint64(1500000);
    QTest::newRow("no floor when the file size is the aim") << int(P::Up720) << 10.0 << qint64(100000) << true << false << true << 80
                                                            << qint64(100000);
    // 100000 kB over 10 s would be 80000, so the cap of 3000 applies and the estimate is 3000 / 8
    // × 10 = 3750 kB. The next two rows work the same way with their own caps.
    QTest::newRow("capped at 480 lines") << int(P::Up480) << 10.0 << qint64(100000000) << true << false << false << 3000
                                         << qint64(3750000);
    QTest::newRow("capped at 720 lines") << int(P::Up720) << 10.0 << qint64(100000000) << true << false << false << 6000
                                         << qint64(7500000);
    QTest::newRow("capped at 1080 lines") << int(P::Up1080) << 10.0 << qint64(100000000) << true << false << false << 12000
                                          << qint64(15000000);
    // The estimate ignores the source's size: 32 kB × 10 s = 320 kB. The rate is still worked out,
    // uncapped: (100000 − 160) / 10 × 8 = 79872.
    QTest::newRow("audio only: 32 kB a second") << int(P::AudioOnly) << 10.0 << qint64(100000000) << false << true << false << 79872
                                                << qint64(320000);
    QTest::newRow("audio only without sound") << int(P::AudioOnly) << 10.0 << qint64(1000) << true << false << false << 1200 << qint64(0);
    // A length of 0 must give 0 for both values instead of a division by zero.
    QTest::newRow("no length") << int(P::CurrentSize) << 0.0 << qint64(2500000) << true << true << false << 0 << qint64(0);
    // The sound's reserve is larger than the file: nothing is left for the picture.
    QTest::newRow("reserve beyond the file") << int(P::CurrentSize) << 10.0 << qint64(50000) << true << true << false << 0
                                             << qint64(160000);
}

void TLMovieExportPresetsTest::bitrateAndFileSize()
{
    QFETCH(int, preset);
    QFETCH(double, seconds);
    QFETCH(qint64, bytes);
    QFETCH(bool, hasVideo);
    QFETCH(bool, hasAudio);
    QFETCH(bool, targetsFileSize);
    QFETCH(int, bitrate);
    QFETCH(qint64, fileSize);
    P::Movie movie;
    // The same for every row, so the differing caps, up to 12000 for 1080 lines, can only come
    // from the preset and not from the picture's size.
    movie.contentSize = {640, 480};
    movie.seconds = seconds;
    movie.bytes = bytes;
    movie.hasVideo = hasVideo;
    movie.hasAudio = hasAudio;
    movie.targetsFileSize = targetsFileSize;
    QCOMPARE(P::bitrate(preset, movie), bitrate);
    QCOMPARE(P::estimatedFileSize(preset, movie), fileSize);
}
