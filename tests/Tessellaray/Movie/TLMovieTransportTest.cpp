/*
 * Exercises TLMovieTransport: skipping, rates, scanning, volume, and time and selection given as
 * fractions. Apart from the skip arithmetic and the case without a player, the tests generate a
 * short movie, open it through OnBarePlayer, command the component and then read both the
 * component and the player beside it, so a value that is stored but never reaches the player is
 * noticed. Two rates are kept apart throughout: the preferred one, which survives a pause, and the
 * player's own, which is 0 while paused. Movies are reused by file name from one temporary folder,
 * which initTestCase checks first.
 */
#include "tests/Tessellaray/Movie/TLMovieTransportTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Movie/OnBarePlayer.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using platform::MediaTime;
using platform::MoviePlayer;

// Lets MediaTime be a test data column and be read back with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(platform::MediaTime)

namespace {

using Transport = tl::test::OnBarePlayer<TLMovieTransport>;

} // namespace

void TLMovieTransportTest::initTestCase()
{
    // A failure here makes Qt Test skip the remaining test functions, which could not write their
    // movies anyway.
    QVERIFY(m_folder.isValid());
}

// Returns an empty string when the movie cannot be made, so callers check the path before opening
// it. The name alone decides reuse: asking for a known name with another length or sound setting
// returns the file already there, so each variant needs its own name.
QString TLMovieTransportTest::movie(const QString &name, double seconds, bool sound)
{
    const QString path = m_folder.filePath(name);
    if (!QFileInfo::exists(path) &&
        !tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), seconds, sound))
        return {};
    return path;
}

void TLMovieTransportTest::skipsStayWithinTheMovie_data()
{
    QTest::addColumn<MediaTime>("time");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<MediaTime>("expected");
    // 1800/600 is 3 s, and 10 s back would be -7 s, so the result stops at 0.
    QTest::newRow("back from 3 s by 10") << MediaTime{1800, 600, 0} << -10 << MediaTime{0, 600, 0};
    // 5700/600 is 9.5 s, and 10 s on would be 19.5 s, so the result stops at the 10 s duration the
    // test passes.
    QTest::newRow("forward near the end") << MediaTime{5700, 600, 0} << 10 << MediaTime{6000, 600, 0};
    // No limit is met here: 1200 + 2 * 600 = 2400.
    QTest::newRow("forward in the middle") << MediaTime{1200, 600, 0} << 2 << MediaTime{2400, 600, 0};
    // The duration passed by the test has flags 0, so the 1 in the result can only come from the
    // time being skipped.
    QTest::newRow("flags travel") << MediaTime{1200, 600, 1} << -1 << MediaTime{600, 600, 1};
    // A time without a scale is skipped in 600ths of a second.
    QTest::newRow("scale 0") << MediaTime{100, 0, 0} << 1 << MediaTime{700, 600, 0};
}

void TLMovieTransportTest::skipsStayWithinTheMovie()
{
    QFETCH(MediaTime, time);
    QFETCH(int, seconds);
    QFETCH(MediaTime, expected);
    QCOMPARE(TLMovieTransport::skippedTime(time, MediaTime{6000, 600, 0}, seconds), expected);
}

void TLMovieTransportTest::withoutAPlayerNothingHappens()
{
    // The component asks this function for its player, and a null answer stands for a window
    // without a movie. Setters must then store nothing, which is why the preferred rate still
    // reads 0 after 2 was asked for.
    TLMovieTransport transport([] { return static_cast<MoviePlayer *>(nullptr); });
    QSignalSpy changed(&transport, &TLMovieTransport::changed);
    transport.setPreferredRate(2.0f);
    transport.setCurrentTimePercent(0.5);
    transport.play(true);
    transport.startScan(1.0);
    transport.skip(5);
    QCOMPARE(transport.preferredRate(), 0.0f);
    QCOMPARE(transport.currentTimePercent(), 0.0);
    QCOMPARE(transport.currentTimeValue(), qint64(0));
    QVERIFY(!transport.playing());
    QVERIFY(!transport.scanning());
    QCOMPARE(transport.volumeButtonImage(), QStringLiteral("Volume0Template"));
    QCOMPARE(changed.count(), 0);
}

void TLMovieTransportTest::preferredRateIsClampedAndKeepsAPausedMovie_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("expected");
    QTest::newRow("20") << 20.0f << 8.0f;
    QTest::newRow("0.01") << 0.01f << 0.125f;
    // NaN compares false with both bounds, so the row pins down where the clamp sends it: to the
    // upper end, 8.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 8.0f;
    QTest::newRow("1.5") << 1.5f << 1.5f;
}

void TLMovieTransportTest::preferredRateIsClampedAndKeepsAPausedMovie()
{
    QFETCH(float, rate);
    QFETCH(float, expected);
    const QString path = movie(QStringLiteral("rate.mp4"), 3, false);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    // A listener reads the new rate when it is told.
    float heard = 0;
    // The handler reads the value back through the getter, so it passes only if the new rate is
    // stored before the signal goes out.
    connect(&t.component, &TLMovieTransport::changed, this, [&](const QStringList &keys) {
        if (keys.contains(QStringLiteral("preferredRate")))
            heard = t.component.preferredRate();
    });
    t.component.setPreferredRate(rate);
    QCOMPARE(t.component.preferredRate(), expected);
    QCOMPARE(heard, expected);
    // Choosing a rate must not start a paused movie, so the player's own rate is still 0.
    QCOMPARE(t.player.rate(), 0.0);
    // A playing movie takes the new rate at once.
    t.component.play(true);
    t.component.setPreferredRate(rate);
    // The cast is needed because QCOMPARE wants one type on both sides, and the player reports its
    // rate as a double.
    QCOMPARE(t.player.rate(), double(expected));
    t.component.play(false);
}

void TLMovieTransportTest::rateChosenWhilePausedIsPlayed()
{
    // At rate 2 a 20 s movie lasts 10 s, which leaves the checks ample time before it runs out.
    const QString path = movie(QStringLiteral("paused-rate.mp4"), 20, false);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    for (int step = 0; step < 3; ++step)
        t.component.increaseRate();
    QCOMPARE(t.component.preferredRate(), 2.0f);
    QCOMPARE(t.player.rate(), 0.0);
    // Whoever plays the player afterwards (here the player itself) plays at the chosen rate.
    t.player.play();
    QCOMPARE(t.player.rate(), 2.0);
    t.component.togglePlay();
    QCOMPARE(t.player.rate(), 0.0);
    t.component.togglePlay();
    QCOMPARE(t.player.rate(), 2.0);
    t.component.decreaseRate();
    // One step down from 2 lands on 1.5, and because the movie is playing the player follows
    // without another play call.
    QCOMPARE(t.player.rate(), 1.5);
    t.component.play(false);
    // At the ends of the ladder a step stays where it is.
    t.component.setPreferredRate(8.0f);
    QCOMPARE(t.component.steppedPreferredRate(1), 8.0f);
    t.component.setPreferredRate(0.125f);
    QCOMPARE(t.component.steppedPreferredRate(-1), 0.125f);
}

void TLMovieTransportTest::rateChangeIsMeasuredFromTheAdoptedRate()
{
    const QString path = movie(QStringLiteral("adopted.mp4"), 3, false);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    QVERIFY(!t.component.rateChangedSinceAdopted());
    t.component.setPreferredRate(2.0f);
    QVERIFY(t.component.rateChangedSinceAdopted());
    // A scan plays at another rate for a while: that is no choice of rate.
    t.component.startScan(1.0);
    // The preferred rate is still the 2 that counted as a change a moment ago; while the scan runs
    // the answer is no all the same.
    QVERIFY(!t.component.rateChangedSinceAdopted());
    t.component.stopScanning();
    // Another movie taken at 2 plays at 2, and 2 is no change for it.
    MoviePlayer other(MoviePlayer::Output::None);
    QVERIFY(other.open(path));
    TLMovieTransport second([&other] { return &other; });
    second.setPreferredRate(2.0f);
    // The order matters: adopting after the rate is set makes 2 the rate that later changes are
    // measured from. Setting it afterwards would count as a change, as it did for the first
    // transport.
    second.adoptPlayer();
    QVERIFY(!second.rateChangedSinceAdopted());
    other.play();
    QCOMPARE(other.rate(), 2.0);
    other.pause();
}

void TLMovieTransportTest::scanningPlaysAtTwiceThePreferredRate_data()
{
    QTest::addColumn<float>("preferred");
    QTest::addColumn<bool>("playingBefore");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("scanRate");
    QTest::addColumn<double>("rateAfter");
    // The scan rate is twice the preferred rate, signed by direction: 2 * 1.5 backward is -3.
    // Afterwards a movie that was paused is at 0 again.
    QTest::newRow("backward at 1.5, paused") << 1.5f << false << false << -3.0 << 0.0;
    QTest::newRow("forward at 1, paused") << 1.0f << false << true << 2.0 << 0.0;
    QTest::newRow("forward at 1, playing") << 1.0f << true << true << 2.0 << 1.0;
    // 2 * 0.5 backward is -1, and a movie that was playing goes back to its preferred 0.5, not to
    // 1.
    QTest::newRow("backward at 0.5, playing") << 0.5f << true << false << -1.0 << 0.5;
}

void TLMovieTransportTest::scanningPlaysAtTwiceThePreferredRate()
{
    QFETCH(float, preferred);
    QFETCH(bool, playingBefore);
    QFETCH(bool, forward);
    QFETCH(double, scanRate);
    QFETCH(double, rateAfter);
    const QString path = movie(QStringLiteral("scan.mp4"), 20, false);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    t.component.setPreferredRate(preferred);
    // 6000/600 is 10 s, the middle of the 20 s movie, so a scan has room to run either way.
    t.player.setCurrentTime(MediaTime{6000, 600, 0});
    t.component.play(playingBefore);
    QCOMPARE(t.component.playing(), playingBefore);

    t.component.startScan(forward ? 1.0 : -1.0);
    QVERIFY(t.component.scanning());
    QCOMPARE(t.player.rate(), scanRate);
    // Held buttons ask again, also the other way: the scan goes on as it began.
    t.component.startScan(1.0);
    t.component.startScan(-1.0);
    QCOMPARE(t.player.rate(), scanRate);

    // One stop ends the scan although startScan was called three times: the calls are not counted.
    t.component.stopScanning();
    QVERIFY(!t.component.scanning());
    QCOMPARE(t.player.rate(), rateAfter);
    t.component.play(false);
}

void TLMovieTransportTest::volumeStepsAndButtonImage()
{
    const QString path = movie(QStringLiteral("sound.mp4"), 2, true);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    TLMovieTransport &transport = t.component;
    transport.setVolume(2.0f);
    for (int step = 0; step < 5; ++step)
        transport.increaseVolume();
    // Five steps up from 2 end at the ceiling of 3 rather than beyond it.
    QCOMPARE(transport.volume(), 3.0f);
    QCOMPARE(transport.volumeButtonImage(), QStringLiteral("Volume3Template"));
    transport.setVolume(0.1f);
    transport.decreaseVolume();
    // A step down from 0.1 stops at 0 and never goes negative.
    QCOMPARE(transport.volume(), 0.0f);
    QCOMPARE(transport.volumeButtonImage(), QStringLiteral("Volume0Template"));
    transport.setVolume(1.5f);
    // A volume between two levels shows the upper one here: 1.5 gives image 2, not 1.
    QCOMPARE(transport.volumeButtonImage(), QStringLiteral("Volume2Template"));
    // Muting tells the button at once, with the muted image already there to read.
    QString heard;
    connect(&transport, &TLMovieTransport::changed, this, [&](const QStringList &keys) {
        if (keys.contains(QStringLiteral("volumeButtonImage")))
            heard = transport.volumeButtonImage();
    });
    transport.toggleMute();
    QVERIFY(transport.muted());
    QCOMPARE(heard, QStringLiteral("VolumeMutedTemplate"));
    transport.toggleMute();
    QVERIFY(!transport.muted());

    // Without sound the button never shows a level, muted or not.
    const QString silentPath = movie(QStringLiteral("silent.mp4"), 2, false);
    QVERIFY(!silentPath.isEmpty());
    Transport silent(silentPath);
    QVERIFY(!silent.component.hasAudio());
    // Having no sound takes precedence over being muted, so the image is level 0 and not the muted
    // one.
    silent.component.setMuted(true);
    QCOMPARE(silent.component.volumeButtonImage(), QStringLiteral("Volume0Template"));
}

void TLMovieTransportTest::fractionsMoveTimeAndSelection()
{
    const QString path = movie(QStringLiteral("fractions.mp4"), 4, false);
    QVERIFY(!path.isEmpty());
    Transport t(path);
    QSignalSpy moved(&t.component, &TLMovieTransport::timeMoved);
    // Read from the player rather than taken as 4 * 600, since the length of the generated file is
    // what the fractions are measured against.
    const qint64 length = t.player.duration().convertedToScale(600).value;
    QVERIFY(length > 0);
    t.component.setCurrentTimePercent(0.5);
    QCOMPARE(t.player.currentTime().convertedToScale(600).value, qint64(std::llround(length * 0.5)));
    QCOMPARE(t.component.currentTimePercent(), 0.5);
    // The end first: a start placed after the end (the empty selection at 0) would take the
    // end along.
    t.component.setSelectionEndPercent(0.75);
    t.component.setSelectionStartPercent(0.25);
    QCOMPARE(t.component.selectionStartPercent(), 0.25);
    QCOMPARE(t.component.selectionEndPercent(), 0.75);
    // An end placed before the start is the stretch between them.
    t.component.setSelectionEndPercent(0.1);
    // The start was at 0.25 and the end is asked to go to 0.1, so 0.1 becomes the start and the
    // old start becomes the end.
    QCOMPARE(t.component.selectionStartPercent(), 0.1);
    QCOMPARE(t.component.selectionEndPercent(), 0.25);
    // Each move asks the window to show the time again.
    QCOMPARE(moved.count(), 4);
}
