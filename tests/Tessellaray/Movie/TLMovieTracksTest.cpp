#include "tests/Tessellaray/Movie/TLMovieTracksTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Movie/OnBarePlayer.h"

#include <QSignalSpy>
#include <QTest>

using platform::MediaTime;
using platform::MoviePlayer;

namespace {

using Tracks = tl::test::OnBarePlayer<TLMovieTracks>;

qint64 at(const Tracks &t)
{
    return t.player.currentTime().convertedToScale(600).value;
}

} // namespace

void TLMovieTracksTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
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
    const QString path = tl::test::trackAndChapterMovie(m_folder.path());
    QVERIFY(!path.isEmpty());
    Tracks t(path);
    t.component.noteDefaults();
    const QList<platform::PlayerTrack> sound = t.component.audioTracks();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(t.component.defaultAudioTrack(), sound[0].id);
    const int subtitle = t.component.subtitles().value(0).id;
    QVERIFY(subtitle != 0);

    t.component.setCurrentAudioTrack(sound[1].id);
    QTRY_COMPARE(t.component.currentAudioTrack(), sound[1].id);
    // A track the movie does not have plays its first one.
    t.component.setCurrentAudioTrack(99);
    QTRY_COMPARE(t.component.currentAudioTrack(), sound[0].id);

    t.component.setCurrentSubtitle(subtitle);
    QTRY_COMPARE(t.component.currentSubtitle(), subtitle);
    t.component.setCurrentSubtitle(0);
    QTRY_COMPARE(t.component.currentSubtitle(), 0);
    t.component.setCurrentSubtitle(subtitle);
    QTRY_COMPARE(t.component.currentSubtitle(), subtitle);
    t.component.setCurrentSubtitle(99);
    QTRY_COMPARE(t.component.currentSubtitle(), 0);
}

void TLMovieTracksTest::chaptersStepInOrderAndWrap()
{
    const QString path = tl::test::trackAndChapterMovie(m_folder.path());
    QVERIFY(!path.isEmpty());
    Tracks t(path);
    // A listener hears the chapter reached, with the movie already there.
    QList<qint64> heard;
    connect(&t.component, &TLMovieTracks::chapterReached, this, [&](qint64 index) {
        QCOMPARE(t.component.currentChapter(), index);
        heard.append(index);
    });
    // The start at 1 s is listed twice: it is one chapter, and stepping never stalls on it.
    const QList<platform::MovieChapter> chapters = t.component.movieChapters();
    QCOMPARE(chapters.size(), 3);
    // Each lasts until the next starts, the last until the end.
    QCOMPARE(chapters[1].duration.convertedToScale(600).value, qint64(900));
    QCOMPARE(t.component.chapterIndexForTime(MediaTime{1499, 600, 0}), qint64(1));

    t.component.goToNextChapter();
    QCOMPARE(at(t), qint64(600));
    t.component.goToNextChapter();
    QCOMPARE(at(t), qint64(1500));
    QCOMPARE(t.component.currentChapter(), qint64(2));
    t.component.goToNextChapter();
    QCOMPARE(at(t), qint64(0));
    QCOMPARE(heard, (QList<qint64>{1, 2, 0}));

    // Back from inside a chapter goes to its start, from its very start to the one before,
    // and from the first to the last.
    t.player.setCurrentTime(MediaTime{900, 600, 0});
    t.component.goToPreviousChapter();
    QCOMPARE(at(t), qint64(600));
    t.component.goToPreviousChapter();
    QCOMPARE(at(t), qint64(0));
    t.component.goToPreviousChapter();
    QCOMPARE(at(t), qint64(1500));

    // Choosing a chapter by its index is no step: it is chosen, not announced.
    QSignalSpy chosen(&t.component, &TLMovieTracks::chapterChosen);
    heard.clear();
    t.component.setCurrentChapter(1);
    QCOMPARE(at(t), qint64(600));
    QCOMPARE(chosen.count(), 1);
    QVERIFY(heard.isEmpty());
}

void TLMovieTracksTest::withoutChaptersStepsGoToTheEnds()
{
    const QString path = m_folder.filePath(QStringLiteral("plain.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 2));
    Tracks t(path);
    QCOMPARE(t.component.chapterCount(), qint64(0));
    t.player.setCurrentTime(MediaTime{300, 600, 0});
    t.component.goToNextChapter();
    QCOMPARE(t.player.currentTime(), t.player.duration());
    t.component.goToPreviousChapter();
    QCOMPARE(t.player.currentTime().value, qint64(0));
}
