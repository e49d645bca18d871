/*
 * Checks the playback answers of a movie window without a window: lengths, chapter ticks, slider
 * clicks, skips, scanning and the time texts. Tests build a Playback, whose transport, tracks and
 * playback objects reach one bare player through lambdas that give null until a movie has opened,
 * so one fixture serves the tests with and without a movie. Movies are generated into the
 * temporary folder that initTestCase checks first, and positions are compared as whole counts of
 * 1/600 s.
 */
#include "tests/Tessellaray/Movie/TLMoviePlaybackTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMoviePlayback.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "tests/Support/TestMovies.h"

#include <QSignalSpy>
#include <QTest>

using platform::MediaTime;
using platform::MoviePlayer;

namespace {

// The playback answers of a window over a bare player of its own, with the window's transport
// and tracks; `opened` says whether the player holds a movie.
struct Playback
{
    // The order of the members matters: playback is constructed from transport and tracks, and the
    // lambdas of all three use the player, which is destroyed last. They capture this, so a
    // Playback has to stay where it was built.
    MoviePlayer player{MoviePlayer::Output::None};
    bool opened = false;
    // The lambda reads `opened` at each call, so a movie opened in the constructor body counts
    // although the transport was built before it.
    TLMovieTransport transport{[this] { return opened ? &player : nullptr; }};
    TLMovieTracks tracks{[this] { return opened ? &player : nullptr; }};
    TLMoviePlayback playback{transport, tracks, [this] { return opened ? &player.movie() : nullptr; }};

    // An empty path means no movie and gives no warning. A path that does not open prints the
    // error and leaves `opened` false, so a test that needs the movie checks `opened` itself.
    explicit Playback(const QString &path = {})
    {
        platform::Error error;
        opened = !path.isEmpty() && player.open(path, &error);
        if (!path.isEmpty() && !opened)
            qWarning("%s", qPrintable(error.localizedDescription()));
    }

    // The position in 1/600 s: 1 s reads 600 and 2.5 s reads 1500, which compares exactly.
    qint64 at() const { return player.currentTime().convertedToScale(600).value; }
};

} // namespace

void TLMoviePlaybackTest::initTestCase()
{
    // Qt Test runs no test function when this fails, so the tests can write into the folder
    // without checking it again.
    QVERIFY(m_folder.isValid());
}

void TLMoviePlaybackTest::withoutAPlayerEverythingIsAtZero()
{
    Playback p;
    QVERIFY(!p.playback.hasDuration());
    QVERIFY(!p.playback.hasVideo());
    QVERIFY(p.playback.chapters().isEmpty());
    QCOMPARE(p.playback.currentTimePercent(), 0.0);
    QCOMPARE(p.playback.selectionEndPercent(), 0.0);
    // The zero time, at a frame length of 30.
    QCOMPARE(p.playback.stringForTime(), QStringLiteral("T: 0:00.00"));
    QCOMPARE(p.playback.stringForSelection(), QStringLiteral("S: 0:00.00"));
    // With a null player these commands must do nothing, and the scan must not leave the transport
    // marked as scanning.
    p.playback.movieControlsTimeSliderOptionClicked(0.5);
    p.playback.skipForward(nullptr);
    p.playback.scanForward();
    QVERIFY(!p.transport.scanning());
}

void TLMoviePlaybackTest::chaptersAreTicksAndOptionClicksGoToThem()
{
    const QString path = tl::test::trackAndChapterMovie(m_folder.path());
    QVERIFY(!path.isEmpty());
    Playback p(path);
    QVERIFY(p.opened);
    QVERIFY(p.playback.hasDuration() && p.playback.hasVideo());
    // One tick per chapter start at its fraction of the 4 s, the start listed twice counted once.
    const QVariantList ticks = p.playback.chapters();
    // A failed QCOMPARE returns from the test, so the loop below stays within the three expected
    // values.
    QCOMPARE(ticks.size(), 3);
    const QList<double> fractions{0.0, 0.25, 0.625};
    const QStringList names{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        const QVariantMap tick = ticks[i].toMap();
        QCOMPARE(tick.value(QStringLiteral("percent")).toDouble(), fractions[i]);
        QCOMPARE(tick.value(QStringLiteral("name")).toString(), names[i]);
        QVERIFY(!tick.value(QStringLiteral("time")).toString().isEmpty());
    }

    // A click in a chapter goes to its start, the last one's included.
    p.playback.movieControlsTimeSliderOptionClicked(0.5);
    // 0.5 of 4 s is 2 s, inside the second chapter, which starts at 0.25 × 4 = 1 s, or 600.
    QCOMPARE(p.at(), qint64(600));
    p.playback.movieControlsTimeSliderOptionClicked(0.9);
    // 3.6 s lies in the third chapter, from 0.625 × 4 = 2.5 s, or 1500.
    QCOMPARE(p.at(), qint64(1500));
    p.playback.movieControlsTimeSliderOptionClicked(0.1);
    QCOMPARE(p.at(), qint64(0));
}

void TLMoviePlaybackTest::withoutChaptersAnOptionClickGoesToTheStart()
{
    const QString path = m_folder.filePath(QStringLiteral("plain.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 2));
    Playback p(path);
    QVERIFY(p.opened);
    QVERIFY(p.playback.chapters().isEmpty());
    // Starts half a second in, so a click that did nothing would leave 300 and fail the check for
    // 0.
    p.player.setCurrentTime(MediaTime{300, 600, 0});
    p.playback.movieControlsTimeSliderOptionClicked(0.9);
    QCOMPARE(p.at(), qint64(0));
    // The bubble shows the time reached.
    p.player.setCurrentTime(MediaTime{600, 600, 0});
    QCOMPARE(p.playback.stringForTime().left(3), QStringLiteral("T: "));
    QVERIFY2(p.playback.stringForTime().contains(QStringLiteral("0:01")),
             qPrintable(p.playback.stringForTime()));
}

void TLMoviePlaybackTest::onlyThePlayheadAndTheSelectionsEndsTakeTheArrowKeys()
{
    Playback p;
    QSignalSpy chosen(&p.playback, &TLMoviePlayback::arrowKeysPartChosen);
    // Parts 3 and 4 must send no signal; the loop below shows that the three signals carry 0, 1
    // and 2 in that order.
    for (const int part : {0, 1, 2, 3, 4})
        p.playback.movieControlsSelectedPartChanged(part);
    QCOMPARE(chosen.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chosen.at(i).at(0).toInt(), i);
}

void TLMoviePlaybackTest::skipsByThePreferenceAndScans()
{
    const QString path = m_folder.filePath(QStringLiteral("skip.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 6));
    Playback p(path);
    QVERIFY(p.opened);
    // Two seconds make a skip of 1200 in units of 1/600 s.
    TLPreferences::setInt(2, MovieSkipTime);
    // A menu item or a key is no button: the skip is in seconds, also with the option key.
    p.playback.skipForward(nullptr);
    QCOMPARE(p.at(), qint64(1200));
    // Goes to 4 s and back to 2 s; the 6 s movie is long enough that neither end cuts a skip
    // short.
    p.playback.skipForward(nullptr);
    p.playback.skipBackward(nullptr);
    QCOMPARE(p.at(), qint64(1200));
    p.playback.scanBackward();
    QVERIFY(p.transport.scanning());
    p.playback.stopScanning();
    QVERIFY(!p.transport.scanning());
}

void TLMoviePlaybackTest::soundOnlyMovieHasALengthButNoPicture()
{
    const QString path = m_folder.filePath(QStringLiteral("sound.m4a"));
    // The input is a one-second tone generated by ffmpeg's lavfi device, so the file has no video
    // stream.
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=440:duration=1")}));
    Playback p(path);
    QVERIFY(p.opened);
    QVERIFY(p.playback.hasDuration());
    QVERIFY(!p.playback.hasVideo());
}
