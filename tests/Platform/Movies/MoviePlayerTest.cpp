/*
 * Plays, seeks, edits and saves small movies through MoviePlayer and checks what it reports. Many
 * checks come in two halves: what a call changes at once, and what still holds after the event
 * loop has run and the player has answered, awaited with signal spies, the QTRY macros or
 * settle(). initTestCase makes the movie the slots share; slots that need other tracks or chapters
 * write their own files into the same folder, so the file names must not clash. Times are in
 * 600ths of a second.
 */
#include "tests/Platform/Movies/MoviePlayerTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/TestMovies.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;
using platform::MoviePlayer;

namespace {

// At this scale a frame of a 25 frames a second movie lasts 24 whole units, so frame n starts at
// 24n without rounding: frame 25 at units(600).
MediaTime units(qint64 value)
{
    return MediaTime{value, 600, 0};
}

// Gives a seek time to be carried out and its picture drawn.
void settle(MoviePlayer &player)
{
    // The spy counts only from here, so a picture told before this call does not end the wait. The
    // first frameChanged ends it, whichever picture that is, and after 5 s without one the
    // function returns all the same; callers check the result themselves.
    QSignalSpy frames(&player, &MoviePlayer::frameChanged);
    frames.wait(5000);
}

} // namespace

void MoviePlayerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_movie = m_folder.filePath(QStringLiteral("player.mp4"));
    // Two seconds at 25 frames a second make 50 frames and 1200 units, the last frame starting at
    // 1176. The numbers in the tests below depend on this.
    QVERIFY(tl::test::makeTestMovie(m_movie, 160, 120, QStringLiteral("25"), 2, true));
}

void MoviePlayerTest::opensPlaysPausesAndSeeksExactly()
{
    MoviePlayer player(MoviePlayer::Output::Image);
    QSignalSpy frames(&player, &MoviePlayer::frameChanged);
    QSignalSpy rates(&player, &MoviePlayer::rateChanged);
    platform::Error error;
    QVERIFY2(player.open(m_movie, &error), qPrintable(error.localizedDescription()));
    QCOMPARE(player.duration(), units(1200));
    QCOMPARE(player.rate(), 0.0);
    // Opening alone brings a picture, with the rate still at 0.
    QVERIFY(frames.wait(5000));
    QCOMPARE(player.currentFrame().size(), QSize(160, 120));

    player.play();
    // The rate may follow play() only once the event loop has run, so it is polled instead of read
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 1.0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!rates.isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value > 120, 5000);
    player.pause();
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 0.0, 5000);
    QVERIFY(player.isOpen() && !player.isPlaying());

    // Frame 31 starts at 1.24 s: the seek shows its target at once and mpv lands on it.
    player.setCurrentTime(MediaTime{124, 100, 0});
    // 1.24 s is 31 frames of 24 units, 744. It is read before the event loop runs again, so this
    // is the target and not yet where the seek landed.
    QCOMPARE(player.currentTime(), units(744));
    settle(player);
    QTest::qWait(200);
    // The landing must not replace the exact target by a time of its own.
    QCOMPARE(player.currentTime(), units(744));
    const QImage there = player.currentFrame();
    const QImage expected = MovieAsset::open(m_movie).frameImage(units(744), platform::Size{}).toImage();
    // The player and the asset make their pictures separately, so they are compared with a small
    // tolerance, and in one pixel format.
    QVERIFY(tl::test::meanDifference(there, expected.convertToFormat(there.format())) < 6);

    // Times outside the movie are held to its ends: -50 becomes 0, and 9 s becomes the duration,
    // 1200.
    player.setCurrentTime(units(-50));
    QCOMPARE(player.currentTime(), units(0));
    player.setCurrentTime(MediaTime{9, 1, 0});
    QCOMPARE(player.currentTime(), units(1200));
}

void MoviePlayerTest::playsBeforeItsViewDraws()
{
    // A window opens its movie before it shows, so its view's drawing starts later (here
    // never): the movie must play all the same.
    MoviePlayer player(MoviePlayer::Output::View);
    platform::Error error;
    QVERIFY2(player.open(m_movie, &error), qPrintable(error.localizedDescription()));
    player.play();
    // Half a second of progress shows that the clock runs, not just that play() was accepted.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value > 300, 5000);
    QVERIFY(player.isOpen());
    QCOMPARE(player.rate(), 1.0);
}

void MoviePlayerTest::stepsFramesBothWays()
{
    MoviePlayer player(MoviePlayer::Output::Image);
    QVERIFY(player.open(m_movie));
    // 600 is the start of frame 25. One step forward gives 624, and two back from there give 576,
    // frame 24.
    player.setCurrentTime(units(600));
    player.stepForward();
    QCOMPARE(player.currentTime(), units(624));
    player.stepBackward();
    player.stepBackward();
    QCOMPARE(player.currentTime(), units(576));
    settle(player);
    QTest::qWait(200);
    QCOMPARE(player.currentTime(), units(576));
    // A time between frames steps to the neighbouring frames; the ends hold.
    player.setCurrentTime(units(610));
    // 610 lies inside frame 25, which runs from 600 to 624, so the step back goes to that frame's
    // own start and not to 576.
    player.stepBackward();
    QCOMPARE(player.currentTime(), units(600));
    player.goToBeginning();
    player.stepBackward();
    QCOMPARE(player.currentTime(), units(0));
    player.goToEnd();
    player.stepForward();
    // A step forward at the end gives the start of the last frame, 49 × 24 = 1176, and not the
    // duration of 1200.
    QCOMPARE(player.currentTime(), units(1176));
    QVERIFY(!player.isPlaying());
}

void MoviePlayerTest::stepsInABurstAreAllTaken_data()
{
    QTest::addColumn<int>("gap");
    // At the end the time is the duration, where no frame starts, so the first step back is a
    // different case from one between two frames.
    QTest::addColumn<bool>("fromTheEnd");
    // Keys pressed quickly: each step's seek is still on its way, or just landed, when the next
    // one comes. A restart of an earlier seek used to put the time back, and a step was lost.
    for (int gap : {2, 10, 20}) {
        QTest::addRow("%d ms apart", gap) << gap << false;
        QTest::addRow("%d ms apart from the end", gap) << gap << true;
    }
}

void MoviePlayerTest::stepsInABurstAreAllTaken()
{
    QFETCH(int, gap);
    QFETCH(bool, fromTheEnd);
    MoviePlayer player(MoviePlayer::Output::Image);
    QVERIFY(player.open(m_movie));
    if (fromTheEnd) {
        // Starting a third of a second before the end keeps the run short.
        player.setCurrentTime(units(1000));
        settle(player);
        // Made before play() so that the signal cannot come before the spy is there.
        QSignalSpy ended(&player, &MoviePlayer::ended);
        player.play();
        QVERIFY(ended.wait(8000));
        QCOMPARE(player.currentTime(), units(1200));
    } else {
        player.setCurrentTime(units(600));
        settle(player);
        QTest::qWait(200);
    }
    for (int i = 0; i < 8; ++i) {
        player.stepBackward();
        // qWait runs the event loop, so answers to earlier seeks can arrive between two steps,
        // which is what the test is after.
        QTest::qWait(gap);
    }
    for (int i = 0; i < 3; ++i) {
        player.stepForward();
        QTest::qWait(gap);
    }
    // Eight frames of 24 units back, three forward; from the end the first step back lands on
    // the last frame, which starts a frame before the end.
    const MediaTime expected = units(fromTheEnd ? 1080 : 480);
    QCOMPARE(player.currentTime(), expected);
    settle(player);
    QTest::qWait(300);
    // Checked again after a pause, because a late answer to one of the earlier seeks could still
    // move the time.
    QCOMPARE(player.currentTime(), expected);
    QVERIFY(!player.isPlaying());
}

void MoviePlayerTest::playsBackward()
{
    MoviePlayer player(MoviePlayer::Output::Image);
    QVERIFY(player.open(m_movie));
    // Starting at 1.5 s leaves room to play backward without reaching the beginning.
    player.setCurrentTime(units(900));
    settle(player);
    player.setRate(-1);
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), -1.0, 5000);
    // Below 780 means at least 120 units, 0.2 s, were played toward the beginning.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value < 780, 8000);
    player.setRate(0);
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 0.0, 5000);
}

void MoviePlayerTest::loopsASelection()
{
    // The test looks only at times, so the player is made without a picture output.
    MoviePlayer player(MoviePlayer::Output::None);
    QVERIFY(player.open(m_movie));
    player.setSelection(MediaTimeRange{units(480), units(-240)}); // read as 0.4 s to 0.8 s
    // A negative duration reaches back from its start: 480 - 240 = 240, so the selection is stored
    // as starting at 240 and lasting 240.
    QCOMPARE(player.selection(), (MediaTimeRange{units(240), units(240)}));
    player.setLoops(true);
    player.setPlaysSelectionOnly(true);
    player.play();
    // The extremes start at the opposite ends of the movie, so the first time seen replaces both.
    qint64 lowest = 1200, highest = 0;
    int wraps = 0;
    qint64 last = -1;
    QSignalSpy times(&player, &MoviePlayer::timeChanged);
    // Each round handles one timeChanged. A time lower than the one before counts as a jump back
    // to the start of the selection. If no signal comes for 5 s the loop ends, and the check on
    // wraps fails.
    while (wraps < 2 && times.wait(5000)) {
        const qint64 now = player.currentTime().value;
        lowest = std::min(lowest, now);
        highest = std::max(highest, now);
        if (last >= 0 && now < last)
            ++wraps;
        last = now;
    }
    QVERIFY(wraps >= 2);
    // One unit of rounding is allowed below the start and one frame of 24 units past the end, so
    // the times must stay within 239 to 504. Playing from 0 instead of from the selection would
    // fail here too.
    QVERIFY2(lowest >= 240 - 1 && highest <= 480 + 24, qPrintable(QStringLiteral("%1 to %2").arg(lowest).arg(highest)));
    QVERIFY(player.isPlaying());
}

void MoviePlayerTest::playsASelectionOnce()
{
    MoviePlayer player(MoviePlayer::Output::None);
    QVERIFY(player.open(m_movie));
    player.setSelection(MediaTimeRange{units(240), units(240)});
    player.setPlaysSelectionOnly(true);
    player.play();
    // The rate is also 0 before playback gets going, so the time is awaited first; the 0 awaited
    // next is then the stop at the end.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value >= 240, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 0.0, 5000);
    // Playback rests on the end of the selection, 240 + 240, and not on the last frame before it.
    QCOMPARE(player.currentTime(), units(480));
}

void MoviePlayerTest::volumeMuteAndLoopSignal()
{
    MoviePlayer player(MoviePlayer::Output::None);
    QVERIFY(player.open(m_movie));
    QSignalSpy volumes(&player, &MoviePlayer::volumeChanged);
    QSignalSpy loops(&player, &MoviePlayer::loopChanged);
    player.setVolume(2.5);
    // The new volume can be read at once, while the signal is given time to arrive.
    QCOMPARE(player.volume(), 2.5);
    QVERIFY(volumes.wait(5000));
    player.setVolume(7);
    // Volumes above 3 are held to 3.
    QCOMPARE(player.volume(), 3.0);
    // Dropped so that the wait after muting needs a signal that comes later than this.
    volumes.clear();
    player.setMuted(true);
    QVERIFY(player.isMuted());
    QVERIFY(volumes.wait(5000));
    player.setLoops(true);
    QVERIFY(player.loops());
    // No event loop runs after setLoops(), so loopChanged must be emitted during the call itself.
    QVERIFY(loops.size() >= 1);
}

void MoviePlayerTest::playsAnEditList()
{
    // Cut 0.4 s to 1.2 s: at 0.6 s the edited movie shows what the file has at 1.4 s.
    MovieAsset movie = MovieAsset::open(m_movie);
    // The range is a start and a length: 240 + 480 = 720, so the file's units from 240 to 720 go
    // and 1200 - 480 = 720 remain.
    QVERIFY(movie.deleteSegment(MediaTimeRange{units(240), units(480)}));
    MoviePlayer player(MoviePlayer::Output::Image);
    platform::Error error;
    QVERIFY2(player.open(movie, &error), qPrintable(error.localizedDescription()));
    QCOMPARE(player.duration(), units(720));
    // 360 lies after the cut, so the file's time is 360 + 480 = 840, which is 1.4 s.
    player.setCurrentTime(units(360));
    settle(player);
    QTest::qWait(300);
    const QImage shown = player.currentFrame();
    const QImage edited = movie.frameImage(units(360), platform::Size{}).toImage().convertToFormat(shown.format());
    const QImage unedited = MovieAsset::open(m_movie).frameImage(units(360), platform::Size{}).toImage().convertToFormat(shown.format());
    QVERIFY(tl::test::meanDifference(shown, edited) < 6);
    // A player that ignored the edit would show the file's own picture at 0.6 s. The margin of 4
    // makes sure the two pictures differ enough for the check above to tell them apart.
    QVERIFY(tl::test::meanDifference(shown, unedited) > tl::test::meanDifference(shown, edited) + 4);

    // Played from near its end, the edit list ends at its own length.
    QSignalSpy ended(&player, &MoviePlayer::ended);
    // Only 120 units, 0.2 s, are left to play.
    player.setCurrentTime(units(600));
    player.play();
    QVERIFY(ended.wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 0.0, 5000);
    // 30 units are 0.05 s, a little more than one frame. Running on into the rest of the file
    // would go past that.
    QVERIFY2(qAbs(player.currentTime().value - 720) <= 30, qPrintable(QString::number(player.currentTime().value)));
}

void MoviePlayerTest::savedMovieKeepsWhichSubtitlesShowAndTrackNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("subtitlesShown");
    QTest::addColumn<QString>("target");
    // QuickTime files keep a subtitle track shown or not as the track's "enabled" flag, and a
    // track's name as its handler's name; Matroska files as the "default" flag and the title.
    for (const bool shown : {false, true}) {
        const QString state = shown ? QStringLiteral("shown") : QStringLiteral("off");
        QTest::newRow(qPrintable(QStringLiteral("Matroska to QuickTime, subtitles %1").arg(state))) << "named.mkv" << shown << "saved.mov";
        QTest::newRow(qPrintable(QStringLiteral("QuickTime to Matroska, subtitles %1").arg(state))) << "named.mov" << shown << "saved.mkv";
        QTest::newRow(qPrintable(QStringLiteral("QuickTime to QuickTime, subtitles %1").arg(state))) << "named.mov" << shown << "saved.mov";
    }
}

void MoviePlayerTest::savedMovieKeepsWhichSubtitlesShowAndTrackNames()
{
    QFETCH(QString, source);
    QFETCH(bool, subtitlesShown);
    QFETCH(QString, target);
    // Only a Matroska row can use the file ffmpeg makes directly; the others save it as QuickTime
    // first.
    const bool matroska = source.endsWith(QLatin1String(".mkv"));
    const QString cues = m_folder.filePath(QStringLiteral("named.srt"));
    QFile cueFile(cues);
    QVERIFY(cueFile.open(QIODevice::WriteOnly));
    // One cue, shown from 0.2 s to 1.5 s; the cut made further down starts just where it ends.
    cueFile.write("1\n00:00:00,200 --> 00:00:01,500\nKonnichiwa\n\n");
    cueFile.close();
    // ffmpeg's own QuickTime files show the first subtitle track whatever they are asked: a
    // QuickTime source is written from the Matroska one, and checked below as it plays.
    const QString made = m_folder.filePath(QStringLiteral("%1-made.mkv").arg(subtitlesShown));
    QVERIFY(tl::test::makeMovie(
        made,
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=96x64:rate=25:duration=2"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=660:duration=2"),
         QStringLiteral("-i"), cues, QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
         QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-map"), QStringLiteral("3"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-c:s"), QStringLiteral("subrip"),
         QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=jpn"), QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Commentary"),
         QStringLiteral("-disposition:a:0"), QStringLiteral("default"), QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
         QStringLiteral("-disposition:s:0"), subtitlesShown ? QStringLiteral("default") : QStringLiteral("0")}));
    QString sourcePath = made;
    if (!matroska) {
        sourcePath = m_folder.filePath(QStringLiteral("%1-%2").arg(subtitlesShown).arg(source));
        // Two rows with the same flag use the same QuickTime source name, so the file of the
        // earlier row is removed and written afresh.
        QFile::remove(sourcePath);
        platform::Error written;
        QVERIFY2(MovieAsset::open(made).writeToFile(sourcePath, {}, &written), qPrintable(written.localizedDescription()));
    }
    MoviePlayer before(MoviePlayer::Output::None);
    QVERIFY(before.open(sourcePath));
    // The source is checked first, so that a flag or name already lost there is not blamed on the
    // save tested below. value() returns a default track when the list is empty, where an index
    // would be out of range.
    QCOMPARE(before.subtitleTracks().value(0).isDefault, subtitlesShown);
    QCOMPARE(before.audioTracks().value(1).title, QStringLiteral("Commentary"));

    MovieAsset movie = MovieAsset::open(sourcePath);
    // A cut of 0.1 s at 1.5 s makes this an edited movie to be written, and leaves the cue whole.
    QVERIFY(movie.deleteSegment(MediaTimeRange{units(900), units(60)}));
    // Flag, source suffix and target name give each row a file of its own, such as
    // 1-mkv-saved.mov.
    const QString path = m_folder.filePath(QStringLiteral("%1-%2-%3").arg(subtitlesShown).arg(QFileInfo(source).suffix(), target));
    QFile::remove(path);
    platform::Error error;
    QVERIFY2(movie.writeToFile(path, {}, &error), qPrintable(error.localizedDescription()));

    MoviePlayer after(MoviePlayer::Output::None);
    QVERIFY(after.open(path));
    const QList<platform::PlayerTrack> subtitles = after.subtitleTracks();
    QCOMPARE(subtitles.size(), 1);
    QCOMPARE(subtitles[0].isDefault, subtitlesShown);
    // 0 stands for no subtitle track: a track without the default flag is there but not chosen on
    // opening.
    QCOMPARE(after.currentSubtitleTrack(), subtitlesShown ? subtitles[0].id : 0);
    const QList<platform::PlayerTrack> sound = after.audioTracks();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(sound[1].title, QStringLiteral("Commentary"));
    QCOMPARE(sound[1].language, QStringLiteral("jpn"));
    QVERIFY(sound[0].isDefault);
}

void MoviePlayerTest::choosesTracksAndChapters()
{
    const QString chaptersFile = m_folder.filePath(QStringLiteral("chapters.txt"));
    QFile chapters(chaptersFile);
    QVERIFY(chapters.open(QIODevice::WriteOnly));
    // Chapter times are in milliseconds here: START=1000 is 1 s, which the player gives as 600
    // units.
    chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Ending\n");
    chapters.close();
    const QString path = m_folder.filePath(QStringLiteral("tracks.mkv"));
    // The inputs are numbered in order: 0 the picture, 1 and 2 the two tones, 3 the chapter file.
    // The -map options put the picture in stream 0 and the tones in streams 1 and 2, so the French
    // track, a:1, is stream 2.
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc=size=96x64:rate=25:duration=2"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
                                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=880:duration=2"), QStringLiteral("-i"), chaptersFile,
                                       QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                                       QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-map_metadata"), QStringLiteral("3"),
                                       QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fre"),
                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    MoviePlayer player(MoviePlayer::Output::None);
    QVERIFY(player.open(path));
    const QList<platform::PlayerTrack> sound = player.audioTracks();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(sound[1].language, QStringLiteral("fre"));
    QCOMPARE(sound[1].streamIndex, 2);
    // The first sound track is the one chosen on opening.
    QCOMPARE(player.currentAudioTrack(), sound[0].id);
    player.setCurrentAudioTrack(sound[1].id);
    QTRY_COMPARE_WITH_TIMEOUT(player.currentAudioTrack(), sound[1].id, 5000);
    // An id of 0 turns the sound off instead of choosing a track.
    player.setCurrentAudioTrack(0);
    QTRY_COMPARE_WITH_TIMEOUT(player.currentAudioTrack(), 0, 5000);
    QVERIFY(player.subtitleTracks().isEmpty());
    QCOMPARE(player.currentSubtitleTrack(), 0);

    const QList<platform::MovieChapter> list = player.chapters();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[1].title, QStringLiteral("Ending"));
    QCOMPARE(list[1].start, units(600));
    QCOMPARE(list[0].duration, units(600));
    QSignalSpy changed(&player, &MoviePlayer::chapterChanged);
    // Chapters are counted from 0, so this is "Ending". The time moves at once, while
    // currentChapter() is given time to follow.
    player.setCurrentChapter(1);
    QCOMPARE(player.currentTime(), units(600));
    QTRY_COMPARE_WITH_TIMEOUT(player.currentChapter(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 5000);
    const MediaTime reached = player.currentTime();
    // There are only two chapters, so index 5 is ignored and the time stays where it was.
    player.setCurrentChapter(5);
    QCOMPARE(player.currentTime(), reached);
    // The player lands on the chapter's first frame; on a busy machine its clock may already have
    // moved on by a sound block, so anything inside that first frame (1/25 s) is the chapter start.
    QVERIFY2(reached.value >= 599 && reached.value < 600 + 600 / 25, qPrintable(reached.text()));
}

void MoviePlayerTest::anEditedMovieKeepsItsOwnChapters()
{
    const QString chaptersFile = m_folder.filePath(QStringLiteral("edited-chapters.txt"));
    QFile chapters(chaptersFile);
    QVERIFY(chapters.open(QIODevice::WriteOnly));
    chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Middle\n");
    chapters.close();
    const QString path = m_folder.filePath(QStringLiteral("edited-chapters.mp4"));
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc=size=96x64:rate=25:duration=2"), QStringLiteral("-i"),
                                       chaptersFile, QStringLiteral("-map_chapters"), QStringLiteral("1"),
                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));

    // 0.2 s to 0.6 s cut: "Middle" comes 0.4 s earlier, and the edit list's two pieces are no
    // chapters of their own.
    MovieAsset movie = MovieAsset::open(path);
    // The cut takes out the units from 120 to 360, so "Middle" moves from 600 to 600 - 240 = 360.
    QVERIFY(movie.deleteSegment(MediaTimeRange{units(120), units(240)}));
    MoviePlayer player(MoviePlayer::Output::None);
    QVERIFY(player.open(movie));
    const QList<platform::MovieChapter> list = player.chapters();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].title, QStringLiteral("Opening"));
    QCOMPARE(list[0].start, units(0));
    QCOMPARE(list[1].title, QStringLiteral("Middle"));
    QCOMPARE(list[1].start, units(360));
    QCOMPARE(player.currentChapter(), 0);
    QSignalSpy changed(&player, &MoviePlayer::chapterChanged);
    player.setCurrentTime(units(400));
    QCOMPARE(player.currentChapter(), 1);
    // No event loop has run since the seek, so the change of chapter is told during
    // setCurrentTime() itself.
    QCOMPARE(changed.size(), 1);
    player.setCurrentTime(units(420));
    // 420 is still in "Middle", so nothing is told a second time.
    QCOMPARE(changed.size(), 1);

    // Without chapters of its own, an edited movie has none.
    MovieAsset plain = MovieAsset::open(m_movie);
    QVERIFY(plain.deleteSegment(MediaTimeRange{units(240), units(480)}));
    // The same player is used again, so the chapters of the movie before must be gone.
    QVERIFY(player.open(plain));
    QVERIFY(player.chapters().isEmpty());
    QCOMPARE(player.currentChapter(), -1);
    // Without chapters, index 1 is ignored and the time stays at 0.
    player.setCurrentChapter(1);
    QCOMPARE(player.currentTime(), units(0));
}

void MoviePlayerTest::opensOnlyLocalMovies_data()
{
    QTest::addColumn<QString>("name");
    // The contents "truncated" and "sound" are keywords: the test puts a piece of the shared movie
    // or a generated tone in their place. Other contents are written as they are.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");
    QTest::newRow("network playlist") << QStringLiteral("list.m3u") << QByteArray("#EXTM3U\n#EXTINF:2,\nhttp://127.0.0.1:9/movie.mp4\n") << false;
    QTest::newRow("network address") << QStringLiteral("http://127.0.0.1:9/movie.mp4") << QByteArray() << false;
    // A file of this name does lie in the test folder, but a path that is not absolute is refused.
    QTest::newRow("relative path") << QStringLiteral("player.mp4") << QByteArray() << false;
    QTest::newRow("edit list text") << QStringLiteral("list.edl") << QByteArray("# mpv EDL v0\n/etc/passwd\n") << false;
    QTest::newRow("zero length") << QStringLiteral("empty.mp4") << QByteArray("") << false;
    QTest::newRow("not a movie") << QStringLiteral("text.mov") << QByteArray("Tessellaray\n").repeated(200) << false;
    QTest::newRow("truncated") << QStringLiteral("cut.mp4") << QByteArray("truncated") << false;
    QTest::newRow("sound only") << QStringLiteral("tone.m4a") << QByteArray("sound") << true;
}

void MoviePlayerTest::opensOnlyLocalMovies()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    // Addresses and the relative path go to the player just as they stand, and no file is written
    // for them; the other names are placed in the test folder.
    QString path = name.contains(QLatin1Char(':')) || name == QLatin1String("player.mp4") ? name : m_folder.filePath(name);
    if (content == "truncated") {
        QFile movie(m_movie);
        QVERIFY(movie.open(QIODevice::ReadOnly));
        // The first third of the shared movie's bytes: it begins as a real movie and then breaks
        // off.
        content = movie.read(movie.size() / 3);
    }
    if (content == "sound") {
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=frequency=440:duration=1")}));
    } else if (!name.contains(QLatin1Char(':')) && name != QLatin1String("player.mp4")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Read in the background, the file gives the same answer.
    {
        MoviePlayer player(MoviePlayer::Output::None);
        QSignalSpy opened(&player, &MoviePlayer::opened);
        QSignalSpy failed(&player, &MoviePlayer::openFailed);
        player.openInBackground(path);
        // Either answer ends the wait, so a refused file does not have to run into the time limit.
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty() || !failed.isEmpty(); }, 15000));
        QCOMPARE(opened.size(), opens ? 1 : 0);
        QCOMPARE(player.isOpen(), opens);
        QVERIFY(!player.isOpening());
        if (!opens) {
            const auto reason = failed.first().first().value<platform::Error>();
            // The reason comes under the player's own error domain, in the background as well as
            // in the direct open below.
            QCOMPARE(reason.domain(), MoviePlayer::errorDomain);
            QVERIFY(!reason.localizedDescription().isEmpty());
        }
    }
    MoviePlayer player(MoviePlayer::Output::Image);
    platform::Error error;
    QCOMPARE(player.open(path, &error), opens);
    QCOMPARE(player.isOpen(), opens);
    if (!opens) {
        QCOMPARE(error.domain(), MoviePlayer::errorDomain);
        QVERIFY(!error.localizedDescription().isEmpty());
        // With no movie open, play() has no effect: the rate and the time stay at 0.
        player.play();
        QCOMPARE(player.rate(), 0.0);
        QCOMPARE(player.currentTime(), units(0));
        return;
    }
    // Only a row that opens gets this far, which is the one with sound only.
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value > 60, 5000);
    // Even with an image output, a file without a video track gives no picture.
    QVERIFY(player.currentFrame().isNull());
}

void MoviePlayerTest::opensInTheBackground()
{
    MoviePlayer player(MoviePlayer::Output::Image);
    QSignalSpy opened(&player, &MoviePlayer::opened);
    QSignalSpy failed(&player, &MoviePlayer::openFailed);
    // What the listeners see when the movie is there.
    QList<MediaTime> durationsSeen;
    // The duration is read while the signal is being delivered, so the movie must be ready before
    // opened is emitted.
    connect(&player, &MoviePlayer::opened, &player, [&] { durationsSeen << player.duration(); });
    // A timer due at once fires before the movie is open: the event loop goes on meanwhile.
    bool answered = false;
    QTimer::singleShot(0, &player, [&] {
        answered = true;
        // A QVERIFY in a lambda leaves only the lambda, but the test is still marked as failed.
        QVERIFY(opened.isEmpty());
    });
    player.openInBackground(m_movie);
    // The call returns with the open under way: nothing is told yet and no movie is there.
    QVERIFY(opened.isEmpty() && !player.isOpen() && player.isOpening());
    QVERIFY(opened.wait(10000));
    QVERIFY(answered);
    QVERIFY(failed.isEmpty());
    // One entry with the full duration: the signal came once and the movie was complete by then.
    QCOMPARE(durationsSeen, QList<MediaTime>{units(1200)});
    QVERIFY(player.isOpen() && !player.isOpening());
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value > 60, 5000);

    // An open under way is dropped by a later one, and by closing: each ends without a word.
    const QString tone = m_folder.filePath(QStringLiteral("background.m4a"));
    QVERIFY(tl::test::makeMovie(tone, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=440:duration=1")}));
    opened.clear();
    durationsSeen.clear();
    player.openInBackground(m_movie);
    player.openInBackground(tone);
    QVERIFY(opened.wait(10000));
    // Time for the dropped open to show itself, should it still answer.
    QTest::qWait(300);
    QCOMPARE(opened.size(), 1);
    // The later call wins, whichever of the two files would have been read sooner.
    QCOMPARE(player.movie().path(), tone);
    QVERIFY(player.hasAudio());
    opened.clear();
    player.openInBackground(m_movie);
    player.close();
    QVERIFY(!player.isOpening());
    // A whole second is waited, because an answer that must not come can only be looked for over
    // time.
    QVERIFY(!opened.wait(1000));
    QVERIFY(failed.isEmpty() && !player.isOpen());
    // A player that goes while its movie is read takes the answer with it.
    {
        MoviePlayer gone(MoviePlayer::Output::None);
        gone.openInBackground(m_movie);
    }
    // The event loop runs on after the player is destroyed, so an answer still sent to it would
    // turn up here and not in a later test.
    QTest::qWait(300);
}

void MoviePlayerTest::tellsItsFirstPictureOncePerMovie_data()
{
    QTest::addColumn<MoviePlayer::Output>("output");
    QTest::newRow("drawn in software") << MoviePlayer::Output::Image;
    QTest::newRow("handed to a view's output") << MoviePlayer::Output::View;
}

void MoviePlayerTest::tellsItsFirstPictureOncePerMovie()
{
    QFETCH(MoviePlayer::Output, output);
    MoviePlayer player(output);
    QSignalSpy first(&player, &MoviePlayer::firstPictureReady);
    // Drawn in software, the picture is there to be shown when it is told.
    QList<bool> drawnWhenTold;
    // The picture is looked at during the signal, since by the time wait() returns it might have
    // been drawn later.
    connect(&player, &MoviePlayer::firstPictureReady, &player,
            [&] { drawnWhenTold << !player.currentFrame().isNull(); });
    QVERIFY(!player.awaitsFirstPicture());
    QVERIFY(player.open(m_movie));
    QVERIFY(player.awaitsFirstPicture());
    // open() sets the waiting state before it returns, but the signal comes only once the event
    // loop runs.
    QVERIFY(first.isEmpty());
    QVERIFY(first.wait(10000));
    QVERIFY(!player.awaitsFirstPicture());
    // Only the image output is held to having a current frame at that moment.
    if (output == MoviePlayer::Output::Image)
        QCOMPARE(drawnWhenTold, QList<bool>{true});

    // Seeking and playing bring pictures, but no first one again.
    player.setCurrentTime(units(600));
    player.play();
    // Past 700, playback has gone on for at least 100 units after the seek, so several new
    // pictures were due.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime().value > 700, 5000);
    player.pause();
    // A second signal that came late would still be counted.
    QTest::qWait(100);
    QCOMPARE(first.size(), 1);

    // Another movie has a first picture of its own; a closed player awaits none.
    QVERIFY(player.open(m_movie));
    QVERIFY(player.awaitsFirstPicture());
    QVERIFY(first.wait(10000));
    QCOMPARE(first.size(), 2);
    QVERIFY(player.open(m_movie));
    // Closed before the event loop runs, so this movie never gets to tell its first picture.
    player.close();
    QVERIFY(!player.awaitsFirstPicture());
    player.openInBackground(m_movie);
    // In the background the wait begins with the call, before the file has been read.
    QVERIFY(player.awaitsFirstPicture());
    QVERIFY(first.wait(10000));
    // Three signals for four opens: the movie closed at once added none.
    QCOMPARE(first.size(), 3);
}
