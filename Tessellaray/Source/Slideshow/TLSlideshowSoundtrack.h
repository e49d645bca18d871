#pragma once

#include "Platform/Movies/MoviePlayer.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>

class TLSlideshow;

// Posted with the soundtrack as sender and {"index": the list position} when the selected
// soundtrack file cannot be loaded.
inline const QString TLSoundtrackFileFailedToLoad = QStringLiteral("TLSoundtrackFileFailedToLoad");

// The music behind a slideshow: one audio file played in a loop at half volume. The short list
// of chosen files (newest first, at most three, each a bookmark and a title) and the selected
// one live in the show's options, so they last from one show to the next. The selected file
// loads in the background; playback waits for it and for the show to have started. Main
// thread only.
class TLSlideshowSoundtrack : public QObject
{
    Q_OBJECT

public:
    static const QString bookmarkKey; // "bookmark"
    static const QString titleKey;    // "title"
    static constexpr int maximumFiles = 3;

    // Loads nothing yet: the show loads the selected entry once its controls listen, since a
    // file that fails to load is told to them, and they take it out of the list.
    explicit TLSlideshowSoundtrack(TLSlideshow *slideshow);
    ~TLSlideshowSoundtrack() override;

    // Reads the file in the background, as a player opens it, and hands the player that holds
    // it to `read` on the main thread: what is listed is what plays. A file that cannot be
    // played gets a null player and its reason in the log. Nothing comes once the context is
    // gone.
    using FileRead = std::function<void(std::unique_ptr<platform::MoviePlayer> player)>;
    static void readFileAtPath(const QString &path, QObject *context, platform::MoviePlayer::Output output,
                               const FileRead &read);
    // Puts an entry for the file, read as movie, at the head of the list (moving it there when
    // listed, dropping the oldest beyond three); false, with the list unchanged, without a path
    // or a bookmark.
    [[nodiscard]] static bool addFileAtPath(const QString &path, const platform::MovieAsset &movie,
                                            QVariantList &soundtrackBookmarks);
    // Reads the file in the background, then adds it to the show's list, selects it and plays
    // it as play() says (fileAdded() tells); a file that cannot be played changes nothing. A
    // later add replaces one still reading.
    void addFileAtPath(const QString &path);

    qint32 index() const;
    // Selects the entry and starts loading it (player() is there at once, open once loaded; a
    // file that fails is posted as TLSoundtrackFileFailedToLoad); -1 turns the soundtrack off.
    void setIndex(qint32 index);
    bool on() const;
    void loadSoundtrackFileAtIndex(qint32 index);
    // Starts or resumes once the show has started; false pauses where it is.
    void play(bool play);
    void removeFileAtIndex(qint32 index);
    void soundtrackFileFailedToLoadAtIndex(qint32 index);

    platform::MoviePlayer *player() const { return m_player.get(); }
    TLSlideshow *slideshow() const { return m_slideshow; }

Q_SIGNALS:
    // A file that addFileAtPath() read is in the list and selected.
    void fileAdded();

private:
    // Where the soundtrack's player shows and sounds.
    static platform::MoviePlayer::Output playerOutput();
    // Makes the player the soundtrack's, playing once open if the show plays.
    void takePlayer(std::unique_ptr<platform::MoviePlayer> player);

    TLSlideshow *m_slideshow;
    std::unique_ptr<platform::MoviePlayer> m_player;
    // The reading of the file addFileAtPath() was given last, until it is done.
    QPointer<QObject> m_adding;
    // What the show asked for last; a file still loading plays once loaded if it is true.
    bool m_playing = false;
};
