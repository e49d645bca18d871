#pragma once

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Time/MediaTime.h"

#include <QList>
#include <QObject>

#include <functional>

namespace platform {
class MovieAsset;
}

// The sound tracks, subtitles and chapters of one movie window: which track plays, which
// subtitles show, the chapters in order and stepping between them.
//
// Track ids are the player's, 0 meaning none. The tracks the movie's file chooses by itself
// are noted when the window takes a movie (noteDefaults()), so that a window state writes only
// what the user changed. The player comes from the window each time it is needed; without one
// every question answers 0 or nothing and every command does nothing. Main thread only.
class TLMovieTracks : public QObject
{
    Q_OBJECT

public:
    using PlayerSource = std::function<platform::MoviePlayer *()>;

    explicit TLMovieTracks(PlayerSource player, QObject *parent = nullptr);

    platform::MoviePlayer *player() const { return m_player(); }

    QList<platform::PlayerTrack> audioTracks() const;
    QList<platform::PlayerTrack> subtitles() const;
    int currentAudioTrack() const;
    // An id that no sound track has plays the first one: a movie with sound keeps playing one.
    void setCurrentAudioTrack(int id);
    int currentSubtitle() const;
    // 0, or an id that no subtitle track has, switches subtitles off.
    void setCurrentSubtitle(int id);

    // Notes the sound track that plays and the subtitle track the movie's file marks as its
    // default: from the file's marks, not from what shows, since the player keeps a choice of
    // subtitles from one movie to the next, also when the file is reverted or saved anew.
    void noteDefaults();
    int defaultAudioTrack() const { return m_defaultAudioTrack; }
    // The subtitle track the movie's file shows by itself; 0 for none.
    int defaultSubtitle() const { return m_defaultSubtitle; }

    // The movie's chapters by start time, a start given twice kept once, each lasting until the
    // next one starts (the last until the end).
    QList<platform::MovieChapter> movieChapters() const;
    qint64 chapterCount() const;
    // The chapter that holds the time (0 before the first one and without chapters).
    qint64 chapterIndexForTime(const platform::MediaTime &time) const;
    qint64 currentChapter() const;
    // Goes to the start of the chapter; an index out of range stays where it is. chapterChosen()
    // follows either way.
    void setCurrentChapter(qint64 index);
    // The same, then chapterReached() names the chapter the movie reached, which need not be
    // the one asked for.
    void goToChapter(qint64 index);
    // Forward past the last chapter is the first; back from a chapter's very start is the
    // chapter before, from the first chapter the last. Without chapters, the end or the start.
    void goToNextChapter();
    void goToPreviousChapter();
    // Where a chapter added at the time starts: the time itself, or the last frame's start for
    // a time at or past the end.
    static platform::MediaTime chapterStartAt(const platform::MovieAsset &movie,
                                              const platform::MediaTime &time);

Q_SIGNALS:
    // A chapter was chosen (setCurrentChapter()).
    void chapterChosen();
    // A step or goToChapter() reached the chapter.
    void chapterReached(qint64 index);

private:
    PlayerSource m_player;
    int m_defaultAudioTrack = 0;
    int m_defaultSubtitle = 0;
};
