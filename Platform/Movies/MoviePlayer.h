#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Time/MediaTime.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

struct mpv_handle;

namespace platform {

// A sound or subtitle track as the player offers it.
struct PlayerTrack
{
    int id = 0;          // the player's number for the track, 1 and up within its kind
    int streamIndex = -1; // the stream in the file
    QString title;
    QString language;    // ISO 639 code as the file names it, else empty
    bool selected = false;
    // The file marks the track to be played or shown by default, as a player chooses by itself.
    bool isDefault = false;

    friend bool operator==(const PlayerTrack &, const PlayerTrack &) = default;
};

class MoviePlayerPrivate;
class MoviePlayerView;
class RegularFile;
struct BackgroundRead;

// Plays a movie (a file or an edit list of segments) through libmpv.
//
// mpv reads no configuration, scripts, playlists or references of its own and opens files
// through the same local-only protocol and demuxer lists as MovieAsset; the player takes only
// movies that MovieAsset opened, so nothing it is handed can make it fetch, run or open
// anything else.
//
// The rate follows the platform's movies: 0 is paused, 1 plays forward at normal speed, a
// negative rate plays backward. Volume runs from 0 to 3, 1 being the file's own level.
// Every method runs on the main thread; the change signals are delivered there.
class MoviePlayer : public QObject
{
    Q_OBJECT

public:
    enum class Output {
        None,  // nothing shown or heard
        Image, // pictures rendered in software into currentFrame(); no sound
        View,  // pictures shown by a MoviePlayerView once it draws (before or after the movie
               // is opened), sound on the desktop's output
        // Pictures rendered in software into currentFrame() (shown by a MovieFrameView),
        // sound on the desktop's output: for windows whose OpenGL would itself draw in
        // software, where mpv's OpenGL renderer would only add the software rasteriser's
        // loading and memory to the same work.
        SoftwareView,
    };

    static const QString errorDomain; // "tl.platform.movieplayer"
    enum ErrorCode : qint64 { NotAMovie = 1, PlayerFailed = 2 };

    explicit MoviePlayer(Output output, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // Starts loading the libraries that reading and playing a movie need (FFmpeg's and
    // libmpv with its own) on other threads, and returns: they take a fifth of a second and
    // more, which can pass while a movie about to be opened is waited for. Defined beside the
    // libmpv functions, in MpvFunctions.cpp.
    static void loadLibrariesAhead();

    // Loads the movie's edit list (the file itself when the list is the whole file), paused at
    // its start; false with the reason in error when the movie has no length or mpv cannot
    // play it within a few seconds.
    [[nodiscard]] bool open(const MovieAsset &movie, Error *error = nullptr);
    // The same for a path, refused unless MovieAsset opens it.
    [[nodiscard]] bool open(const QString &path, Error *error = nullptr);
    // Opens the movie at the path without waiting for it: the file is read on a pool thread and
    // mpv loads it while the event loop goes on. opened() or openFailed() (with the reason, as
    // open() gives it) tells the end; close(), another open or the player's end drops an open
    // under way without a signal. A listener must not delete the player in its slot
    // (deleteLater() does).
    void openInBackground(const QString &path);
    // An openInBackground() under way.
    bool isOpening() const;
    // A movie is being loaded or is open, and its first picture has not reached the output
    // yet: work that can wait (a thumbnail of the movie) waits for firstPictureReady() rather
    // than take cores from that picture.
    bool awaitsFirstPicture() const;
    void close();
    bool isOpen() const;
    Output output() const;
    // The movie opened last; null while closed.
    const MovieAsset &movie() const;
    // Whether the movie has a sound track.
    bool hasAudio() const;

    // Plays forward at the preferred rate.
    void play();
    void pause();
    // Playback has come to the end: the last picture may start short of the movie's length, so
    // the time alone does not tell.
    bool isAtEnd() const;
    bool isPlaying() const;
    double rate() const;
    // 0 pauses; a negative rate plays backward.
    void setRate(double rate);
    // The rate play() plays at: 1 until set, and kept from one movie to the next. A rate chosen
    // while paused waits for the next play(); one chosen while playing forward applies at once.
    // Only a positive rate is taken.
    double preferredRate() const;
    void setPreferredRate(double rate);

    MediaTime duration() const;
    // The time last reached or asked for: a seek shows its target at once.
    MediaTime currentTime() const;
    // Seeks exactly to the time, clamped to the movie.
    void setCurrentTime(const MediaTime &time);
    void goToBeginning();
    void goToEnd();
    // One frame forward or back; pauses.
    void stepForward();
    void stepBackward();

    double volume() const;
    void setVolume(double volume);
    bool isMuted() const;
    void setMuted(bool muted);

    bool loops() const;
    void setLoops(bool loops);
    // The selection that playing the selection only keeps to: with looping on it repeats,
    // otherwise playback stops at its end.
    MediaTimeRange selection() const;
    void setSelection(const MediaTimeRange &range);
    bool playsSelectionOnly() const;
    void setPlaysSelectionOnly(bool only);

    QList<PlayerTrack> audioTracks() const;
    QList<PlayerTrack> subtitleTracks() const;
    int currentAudioTrack() const;    // 0: none
    void setCurrentAudioTrack(int id); // 0 switches sound off
    int currentSubtitleTrack() const;
    void setCurrentSubtitleTrack(int id);

    // The movie's chapters (MovieAsset::chapters()): an edited movie's follow its edits, and a
    // movie without chapters has none.
    QList<MovieChapter> chapters() const;
    // -1 before the first chapter and without chapters; chapterChanged() follows its changes.
    int currentChapter() const;
    void setCurrentChapter(int index);
    // Gives the movie being played a chapter list of its own (MovieAsset::setChapters());
    // chapterChanged() follows.
    [[nodiscard]] bool setChapters(const QList<MovieChapter> &chapters, Error *error = nullptr);

    // Keeps subtitles above the bottom fraction of the picture (0 to 0.9), where controls float
    // over it; 0 leaves them where the movie puts them.
    double subtitleBottomInset() const;
    void setSubtitleBottomInset(double fraction);

    // View output: turns the picture clockwise by a multiple of 90 degrees, after mirroring
    // it across its vertical axis (flipHorizontal) or its horizontal one (flipVertical).
    void setPictureTransform(int clockwiseDegrees, bool flipHorizontal, bool flipVertical);

    // Image and SoftwareView outputs: the last picture rendered, at the movie's display size.
    QImage currentFrame() const;

Q_SIGNALS:
    void opened();
    void openFailed(const platform::Error &error);
    void timeChanged();
    void rateChanged();
    void volumeChanged(); // volume or mute
    void loopChanged();
    void chapterChanged();
    void tracksChanged();
    void selectionChanged();
    void ended();          // playback reached the end (or the start, backward)
    void frameChanged();   // Image and SoftwareView outputs: a new picture in currentFrame()
    // The movie opened last has its first picture: drawn into currentFrame() for the Image and
    // SoftwareView outputs, handed to the video output for the others. Once a movie.
    void firstPictureReady();

private:
    friend class MoviePlayerView;
    mpv_handle *handle() const;
    // Hands mpv the movie (for a whole file, through the file checked after it was read);
    // false, with the reason and the player closed, when mpv cannot take it.
    bool startLoading(const MovieAsset &movie, std::unique_ptr<RegularFile> file, Error *error);
    // mpv has loaded the movie: the player takes it.
    void finishLoading();
    void failLoading(const Error &error);
    void takeBackgroundRead(BackgroundRead &read);
    void attachView(MoviePlayerView *view);
    // The view's render context exists: the pictures go to it from now on.
    void videoOutputReady();
    void step(int frames);
    void handleEvents();
    // firstPictureReady() once a movie.
    void noteFirstPicture();
    // The last chapter that starts at or before the time (at the movie's scale), -1 for none.
    int chapterAt(qint64 time) const;
    // chapterChanged() when the current chapter is another one than last noted.
    void noteChapter();

    std::unique_ptr<MoviePlayerPrivate> d;
};

} // namespace platform
