// The movie window's sound and subtitle tracks and its chapters.

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <algorithm>

using platform::MediaTime;
using platform::MovieChapter;
using platform::PlayerTrack;

namespace {

bool hasTrack(const QList<PlayerTrack> &tracks, int id)
{
    return std::any_of(tracks.begin(), tracks.end(), [id](const PlayerTrack &track) { return track.id == id; });
}

// Chapter starts compared at one scale, so that the same moment written two ways is one.
qint64 startOf(const MovieChapter &chapter)
{
    return chapter.start.convertedToScale(platform::MovieAsset::timeScale).value;
}

} // namespace

// MARK: Tracks

QList<PlayerTrack> TLMovieController::audioTracks() const
{
    return movie() ? movie()->audioTracks() : QList<PlayerTrack>();
}

QList<PlayerTrack> TLMovieController::subtitles() const
{
    return movie() ? movie()->subtitleTracks() : QList<PlayerTrack>();
}

int TLMovieController::currentAudioTrack() const
{
    return movie() ? movie()->currentAudioTrack() : 0;
}

void TLMovieController::setCurrentAudioTrack(int id)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    const QList<PlayerTrack> tracks = player->audioTracks();
    if (hasTrack(tracks, id))
        player->setCurrentAudioTrack(id);
    else if (!tracks.isEmpty())
        player->setCurrentAudioTrack(tracks.first().id);
}

int TLMovieController::currentSubtitle() const
{
    return movie() ? movie()->currentSubtitleTrack() : 0;
}

void TLMovieController::setCurrentSubtitle(int id)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    player->setCurrentSubtitleTrack(id != 0 && hasTrack(player->subtitleTracks(), id) ? id : 0);
}

void TLMovieController::setAudioTrack(QObject *sender)
{
    setCurrentAudioTrack(tagOfSender(sender));
}

void TLMovieController::setSubtitle(QObject *sender)
{
    setCurrentSubtitle(tagOfSender(sender));
}

// MARK: Chapters

QList<MovieChapter> TLMovieController::movieChapters() const
{
    const platform::MoviePlayer *player = movie();
    if (!player)
        return {};
    // A file may list its chapters out of order or one start twice; stepping needs them in
    // order, each once.
    QList<MovieChapter> list = player->chapters();
    std::stable_sort(list.begin(), list.end(),
                     [](const MovieChapter &a, const MovieChapter &b) { return startOf(a) < startOf(b); });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const MovieChapter &a, const MovieChapter &b) { return startOf(a) == startOf(b); }),
               list.end());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MediaTime end = i + 1 < list.size() ? list[i + 1].start : player->duration();
        list[i].duration = end - list[i].start;
    }
    return list;
}

qint64 TLMovieController::chapterCount() const
{
    return movieChapters().size();
}

qint64 TLMovieController::chapterIndexForTime(const MediaTime &time) const
{
    const QList<MovieChapter> list = movieChapters();
    const qint64 at = time.convertedToScale(platform::MovieAsset::timeScale).value;
    qint64 index = 0;
    for (qsizetype i = 0; i < list.size() && startOf(list[i]) <= at; ++i)
        index = i;
    return index;
}

qint64 TLMovieController::currentChapter() const
{
    return movie() ? chapterIndexForTime(movie()->currentTime()) : 0;
}

void TLMovieController::setCurrentChapter(qint64 index)
{
    const QList<MovieChapter> list = movieChapters();
    if (index >= 0 && index < list.size())
        movie()->setCurrentTime(list[index].start);
    closeChaptersPopoverSoon();
}

void TLMovieController::setChapter(QObject *sender)
{
    goToChapterAtIndex(tagOfSender(sender));
}

MediaTime TLMovieController::chapterStartAt(const platform::MovieAsset &movie, const MediaTime &time)
{
    // At the end the time stands after the last frame, where nothing can start: the chapter
    // starts with the last frame, the picture the window shows there.
    const MediaTime duration = movie.duration();
    if (duration.value <= 0 || MediaTime::compare(time, duration) < 0)
        return time;
    const qint64 frame = std::clamp<qint64>(TLMovie::frameLength(movie), 1, duration.value);
    return MediaTime{duration.value - frame, duration.timeScale, duration.flags};
}

void TLMovieController::addChapter(QObject *)
{
    // Numbered across all windows, and counted even when the chapter cannot be added.
    static int chaptersAdded = 0;
    const QString name = QStringLiteral("New Chapter %1").arg(++chaptersAdded);
    TLMovieDocument *shown = movieDocument();
    const platform::MoviePlayer *player = movie();
    if (!shown || !shown->movie() || !player)
        return;
    QList<MovieChapter> list = shown->movie()->chapters();
    list.append(MovieChapter{name, chapterStartAt(*shown->movie(), player->currentTime()), {}});
    platform::Error error;
    if (!shown->setChapters(list, &error)) {
        if (TLDocumentController *controller = TLDocumentController::sharedDocumentController())
            controller->presentError(error);
        return;
    }
    // The chapter pictures kept so far belong to the old list.
    m_chapterThumbnails.reset();
    updateChapterList();
}

void TLMovieController::goToNextChapter(QObject *)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    const qint64 count = chapterCount();
    if (count == 0) {
        player->goToEnd();
        return;
    }
    const qint64 next = currentChapter() + 1;
    goToChapterAtIndex(next >= count ? 0 : next);
}

void TLMovieController::goToPreviousChapter(QObject *)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    const QList<MovieChapter> list = movieChapters();
    const qint64 current = currentChapter();
    if (list.isEmpty() || current < 0 || current >= list.size()) {
        if (m_view)
            m_view->gotoBeginning();
        return;
    }
    const bool atStart = player->currentTime().convertedToScale(platform::MovieAsset::timeScale).value ==
                         startOf(list[current]);
    const qint64 target = atStart ? current - 1 : current;
    goToChapterAtIndex(target < 0 ? list.size() - 1 : target);
}
