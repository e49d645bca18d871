#pragma once

#include <QObject>
#include <QVariantList>

#include <memory>

class TLSlideshow;

namespace platform {
class MoviePlayer;
}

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

    // Puts an entry for the file at the head of the list (moving it there when listed, dropping
    // the oldest beyond three); false, with the list unchanged, without a path or a bookmark.
    static bool addFileAtPath(const QString &path, QVariantList &soundtrackBookmarks);
    // Adds the file to the show's list and selects it.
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

private:
    TLSlideshow *m_slideshow;
    std::unique_ptr<platform::MoviePlayer> m_player;
    // What the show asked for last; a file still loading plays once loaded if it is true.
    bool m_playing = false;
};
