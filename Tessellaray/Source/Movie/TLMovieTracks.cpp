/*
 * Reads the sound tracks, subtitles and chapters of a movie from its player and steps between
 * chapters. The player is asked for anew by each method that needs it, and movieChapters() builds
 * its list afresh on every call, so a chapter index is a place in that sorted list, not in the
 * file's own. Stepping runs through goToChapter(), which moves the time by setCurrentChapter() and
 * then reads back where the movie stands. Apart from the player's source, only the default track
 * ids noted by noteDefaults() are kept.
 */
#include "Tessellaray/Source/Movie/TLMovieTracks.h"

#include "Platform/Movies/MovieAsset.h"
#include "Shared/TLMovie.h"

#include <algorithm>

using platform::MediaTime;
using platform::MovieChapter;
using platform::PlayerTrack;

namespace {

bool hasTrack(const QList<PlayerTrack> &tracks, int id)
{
    return std::any_of(tracks.begin(), tracks.end(),
                       [id](const PlayerTrack &track) { return track.id == id; });
}

// Chapter starts compared at one scale, so that the same moment written two ways is one.
qint64 startOf(const MovieChapter &chapter)
{
    // Values of different scales can't be compared as they stand: 1 at scale 2 and 300 at scale
    // 600 are both half a second.
    return chapter.start.convertedToScale(platform::MovieAsset::timeScale).value;
}

} // namespace

TLMovieTracks::TLMovieTracks(PlayerSource player, QObject *parent)
    : QObject(parent), m_player(std::move(player))
{
}

// MARK: Tracks

QList<PlayerTrack> TLMovieTracks::audioTracks() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? movie->audioTracks() : QList<PlayerTrack>();
}

QList<PlayerTrack> TLMovieTracks::subtitles() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? movie->subtitleTracks() : QList<PlayerTrack>();
}

int TLMovieTracks::currentAudioTrack() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? movie->currentAudioTrack() : 0;
}

void TLMovieTracks::setCurrentAudioTrack(int id)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    const QList<PlayerTrack> tracks = movie->audioTracks();
    // An id of 0, which stands for no track, takes the fallback as well; a movie without sound
    // tracks is left as it is.
    if (hasTrack(tracks, id))
        movie->setCurrentAudioTrack(id);
    else if (!tracks.isEmpty())
        movie->setCurrentAudioTrack(tracks.first().id);
}

int TLMovieTracks::currentSubtitle() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? movie->currentSubtitleTrack() : 0;
}

void TLMovieTracks::setCurrentSubtitle(int id)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    movie->setCurrentSubtitleTrack(id != 0 && hasTrack(movie->subtitleTracks(), id) ? id : 0);
}

void TLMovieTracks::noteDefaults()
{
    const platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    // This is the track playing at the moment of the call, so a choice made before it would be
    // noted as the default.
    m_defaultAudioTrack = movie->currentAudioTrack();
    // Cleared first, or a movie that marks no subtitles would keep the default of the movie
    // before. The first marked track wins.
    m_defaultSubtitle = 0;
    for (const PlayerTrack &track : movie->subtitleTracks()) {
        if (track.isDefault) {
            m_defaultSubtitle = track.id;
            break;
        }
    }
}

// MARK: Chapters

QList<MovieChapter> TLMovieTracks::movieChapters() const
{
    const platform::MoviePlayer *movie = player();
    if (!movie)
        return {};
    // A file may list its chapters out of order or one start twice; stepping needs them in
    // order, each once.
    QList<MovieChapter> list = movie->chapters();
    // The sort has to be stable, since std::unique keeps the first of equal neighbours: of two
    // chapters with one start, the one listed first in the file stays.
    std::stable_sort(list.begin(), list.end(),
                     [](const MovieChapter &a, const MovieChapter &b) { return startOf(a) < startOf(b); });
    list.erase(
        std::unique(list.begin(), list.end(),
                    [](const MovieChapter &a, const MovieChapter &b) { return startOf(a) == startOf(b); }),
        list.end());
    // Lengths are set after duplicates are gone, as each depends on the next start left. Starts of
    // 0, 10 and 25 seconds in a movie of 40 give lengths of 10, 15 and 15.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MediaTime end = i + 1 < list.size() ? list[i + 1].start : movie->duration();
        list[i].duration = end - list[i].start;
    }
    return list;
}

qint64 TLMovieTracks::chapterCount() const
{
    return movieChapters().size();
}

qint64 TLMovieTracks::chapterIndexForTime(const MediaTime &time) const
{
    const QList<MovieChapter> list = movieChapters();
    const qint64 at = time.convertedToScale(platform::MovieAsset::timeScale).value;
    qint64 index = 0;
    // Stops at the first later start, which relies on the sorted list. With starts of 0, 10 and 25
    // seconds, 10 gives index 1 and so does 24.
    for (qsizetype i = 0; i < list.size() && startOf(list[i]) <= at; ++i)
        index = i;
    return index;
}

qint64 TLMovieTracks::currentChapter() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? chapterIndexForTime(movie->currentTime()) : 0;
}

void TLMovieTracks::setCurrentChapter(qint64 index)
{
    const QList<MovieChapter> list = movieChapters();
    // The list is empty without a player, so this range check also guards the call on player().
    if (index >= 0 && index < list.size())
        player()->setCurrentTime(list[index].start);
    Q_EMIT chapterChosen();
}

void TLMovieTracks::goToChapter(qint64 index)
{
    setCurrentChapter(index);
    Q_EMIT chapterReached(currentChapter());
}

void TLMovieTracks::goToNextChapter()
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    const qint64 count = chapterCount();
    if (count == 0) {
        movie->goToEnd();
        return;
    }
    const qint64 next = currentChapter() + 1;
    goToChapter(next >= count ? 0 : next);
}

void TLMovieTracks::goToPreviousChapter()
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    const QList<MovieChapter> list = movieChapters();
    const qint64 current = currentChapter();
    if (list.isEmpty() || current < 0 || current >= list.size()) {
        movie->goToBeginning();
        return;
    }
    // With starts of 0, 10 and 25 seconds, stepping back from 12 goes to 10, from exactly 10 to 0,
    // and from 0 round to 25.
    const bool atStart = movie->currentTime().convertedToScale(platform::MovieAsset::timeScale).value ==
                         startOf(list[current]);
    const qint64 target = atStart ? current - 1 : current;
    goToChapter(target < 0 ? list.size() - 1 : target);
}

MediaTime TLMovieTracks::chapterStartAt(const platform::MovieAsset &movie, const MediaTime &time)
{
    // At the end the time stands after the last frame, where nothing can start: the chapter
    // starts with the last frame, the picture the window shows there.
    const MediaTime duration = movie.duration();
    if (duration.value <= 0 || MediaTime::compare(time, duration) < 0)
        return time;
    // The clamp keeps the start within the movie: for a duration of 600, a frame of 20 gives 580,
    // one of 0 gives 599 and one of 900 gives 0.
    const qint64 frame = std::clamp<qint64>(TLMovie::frameLength(movie), 1, duration.value);
    return MediaTime{duration.value - frame, duration.timeScale, duration.flags};
}
