#include "tests/Tessellaray/Movie/TLMovieTracksTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "tests/Support/TestMovies.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using platform::MediaTime;
using platform::MoviePlayer;

namespace {

// The tracks of a player of their own, nothing shown or heard.
struct Tracks
{
    MoviePlayer player{MoviePlayer::Output::None};
    TLMovieTracks tracks{[this] { return &player; }};

    explicit Tracks(const QString &path)
    {
        platform::Error error;
        if (!player.open(path, &error))
            qWarning("%s", qPrintable(error.localizedDescription()));
        tracks.noteDefaults();
    }

    qint64 at() const { return player.currentTime().convertedToScale(600).value; }
};

} // namespace

void TLMovieTracksTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

QString TLMovieTracksTest::tracksMovie()
{
    const QString path = m_folder.filePath(QStringLiteral("tracks.mp4"));
    if (QFileInfo::exists(path) || tl::test::makeTrackAndChapterMovie(path))
        return path;
    return {};
}

void TLMovieTracksTest::withoutAPlayerNothingHappens()
{
    TLMovieTracks tracks([] { return static_cast<MoviePlayer *>(nullptr); });
    QSignalSpy reached(&tracks, &TLMovieTracks::chapterReached);
    tracks.noteDefaults();
    tracks.setCurrentAudioTrack(1);
    tracks.setCurrentSubtitle(1);
    tracks.goToNextChapter();
    tracks.goToPreviousChapter();
    QVERIFY(tracks.audioTracks().isEmpty());
    QCOMPARE(tracks.currentAudioTrack(), 0);
    QCOMPARE(tracks.currentSubtitle(), 0);
    QCOMPARE(tracks.defaultAudioTrack(), 0);
    QCOMPARE(tracks.chapterCount(), qint64(0));
    QCOMPARE(tracks.currentChapter(), qint64(0));
    QCOMPARE(reached.count(), 0);
}

void TLMovieTracksTest::tracksFallBackToWhatTheMovieHas()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    Tracks t(path);
    const QList<platform::PlayerTrack> sound = t.tracks.audioTracks();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(t.tracks.defaultAudioTrack(), sound[0].id);
    const int subtitle = t.tracks.subtitles().value(0).id;
    QVERIFY(subtitle != 0);

    t.tracks.setCurrentAudioTrack(sound[1].id);
    QTRY_COMPARE(t.tracks.currentAudioTrack(), sound[1].id);
    // A track the movie does not have plays its first one.
    t.tracks.setCurrentAudioTrack(99);
    QTRY_COMPARE(t.tracks.currentAudioTrack(), sound[0].id);

    t.tracks.setCurrentSubtitle(subtitle);
    QTRY_COMPARE(t.tracks.currentSubtitle(), subtitle);
    t.tracks.setCurrentSubtitle(0);
    QTRY_COMPARE(t.tracks.currentSubtitle(), 0);
    t.tracks.setCurrentSubtitle(subtitle);
    QTRY_COMPARE(t.tracks.currentSubtitle(), subtitle);
    t.tracks.setCurrentSubtitle(99);
    QTRY_COMPARE(t.tracks.currentSubtitle(), 0);
}

void TLMovieTracksTest::chaptersStepInOrderAndWrap()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    Tracks t(path);
    // A listener hears the chapter reached, with the movie already there.
    QList<qint64> heard;
    connect(&t.tracks, &TLMovieTracks::chapterReached, this, [&](qint64 index) {
        QCOMPARE(t.tracks.currentChapter(), index);
        heard.append(index);
    });
    // The start at 1 s is listed twice: it is one chapter, and stepping never stalls on it.
    const QList<platform::MovieChapter> chapters = t.tracks.movieChapters();
    QCOMPARE(chapters.size(), 3);
    // Each lasts until the next starts, the last until the end.
    QCOMPARE(chapters[1].duration.convertedToScale(600).value, qint64(900));
    QCOMPARE(t.tracks.chapterIndexForTime(MediaTime{1499, 600, 0}), qint64(1));

    t.tracks.goToNextChapter();
    QCOMPARE(t.at(), qint64(600));
    t.tracks.goToNextChapter();
    QCOMPARE(t.at(), qint64(1500));
    QCOMPARE(t.tracks.currentChapter(), qint64(2));
    t.tracks.goToNextChapter();
    QCOMPARE(t.at(), qint64(0));
    QCOMPARE(heard, (QList<qint64>{1, 2, 0}));

    // Back from inside a chapter goes to its start, from its very start to the one before,
    // and from the first to the last.
    t.player.setCurrentTime(MediaTime{900, 600, 0});
    t.tracks.goToPreviousChapter();
    QCOMPARE(t.at(), qint64(600));
    t.tracks.goToPreviousChapter();
    QCOMPARE(t.at(), qint64(0));
    t.tracks.goToPreviousChapter();
    QCOMPARE(t.at(), qint64(1500));

    // Choosing a chapter by its index is no step: it is chosen, not announced.
    QSignalSpy chosen(&t.tracks, &TLMovieTracks::chapterChosen);
    heard.clear();
    t.tracks.setCurrentChapter(1);
    QCOMPARE(t.at(), qint64(600));
    QCOMPARE(chosen.count(), 1);
    QVERIFY(heard.isEmpty());
}

void TLMovieTracksTest::withoutChaptersStepsGoToTheEnds()
{
    const QString path = m_folder.filePath(QStringLiteral("plain.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 2));
    Tracks t(path);
    QCOMPARE(t.tracks.chapterCount(), qint64(0));
    t.player.setCurrentTime(MediaTime{300, 600, 0});
    t.tracks.goToNextChapter();
    QCOMPARE(t.player.currentTime(), t.player.duration());
    t.tracks.goToPreviousChapter();
    QCOMPARE(t.player.currentTime().value, qint64(0));
}
