#pragma once

#include "Platform/Time/MediaTime.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace platform {
class MoviePlayer;
}

// The transport of one movie window: playing and pausing, the preferred rate and its ladder,
// scanning, skipping, going to the start or the end, the time and the selection as fractions
// 0 to 1, loop, play selection only, the volume (0 to 3) and muting.
//
// It owns the preferred rate: the player is handed the rate whenever it changes, so that
// whoever asks the player to play later (Space, the play button, the menu, another window's
// Play All) plays at the rate chosen, also one chosen while paused. The player itself comes
// from the window each time it is needed (the window exchanges it when it takes another
// document); without one every question answers 0 or false and every command does nothing.
//
// changed() names the properties that may have changed by a command of this object (the
// player's own changes come through its signals); timeMoved() asks the window to show the
// time again at once. Main thread only.
class TLMovieTransport : public QObject
{
    Q_OBJECT

public:
    using PlayerSource = std::function<platform::MoviePlayer *()>;

    static constexpr float minimumRate = 0.125f;
    static constexpr float maximumRate = 8.0f;
    // One press of the volume keys.
    static constexpr float volumeStep = 0.25f;
    static constexpr float maximumVolume = 3.0f;

    explicit TLMovieTransport(PlayerSource player, QObject *parent = nullptr);

    platform::MoviePlayer *player() const { return m_player(); }

    // The fraction of the duration a time stands at (0 without a length), and back: the time at
    // the fraction, at the duration's scale, halves away from zero.
    static double fractionOf(const platform::MediaTime &time, const platform::MediaTime &duration);
    static platform::MediaTime timeAt(double fraction, const platform::MediaTime &duration);

    double currentTimePercent() const;
    void setCurrentTimePercent(double fraction);
    double selectionStartPercent() const;
    // A start placed after the end is read as the stretch between them by the player, and so is
    // an end placed before the start.
    void setSelectionStartPercent(double fraction);
    double selectionEndPercent() const;
    void setSelectionEndPercent(double fraction);
    qint64 currentTimeValue() const;
    bool hasAudio() const;

    bool loop() const;
    void setLoop(bool loop);
    bool playSelectionOnly() const;
    void setPlaySelectionOnly(bool only);
    bool muted() const;
    void setMuted(bool muted);
    // The volume button's image follows at once.
    void toggleMute();
    float volume() const;
    void setVolume(float volume);
    // Louder or softer by volumeStep, within 0 and maximumVolume.
    void increaseVolume();
    void decreaseVolume();
    // The name of the volume button's image: "Volume0Template" ... "Volume3Template",
    // "VolumeMutedTemplate"; a movie without sound never shows a level.
    QString volumeButtonImage() const;

    bool playing() const;
    // Playing puts off the display's sleep; the player plays at the preferred rate.
    void play(bool play);
    void togglePlay() { play(!playing()); }

    // 0 without a movie.
    float preferredRate() const;
    // Clamped to minimumRate to maximumRate (NaN gives the maximum); a playing movie changes
    // speed at once, a paused one stays paused and plays at it when played.
    void setPreferredRate(float rate);
    // The rate one rung up (direction 1) or down (-1) the rate ladder from the preferred rate;
    // a rate between rungs goes to the next rung that way, and the ends stay where they are.
    float steppedPreferredRate(int direction) const;
    void increaseRate() { setPreferredRate(steppedPreferredRate(1)); }
    void decreaseRate() { setPreferredRate(steppedPreferredRate(-1)); }
    // The window took a new or reopened movie: the player is handed the preferred rate, and
    // that rate is what a window state measures changes against from now on.
    void adoptPlayer();
    // The rate differs from the one the movie was taken with (a NaN on either side counts as a
    // change), and no scan is under way.
    bool rateChangedSinceAdopted() const;

    // The time a skip of the seconds reaches from t in a movie of duration d: a scale of 0
    // counts as the default scale, and the result stays within 0 and d.
    static platform::MediaTime skippedTime(const platform::MediaTime &t, const platform::MediaTime &d,
                                           int seconds);
    void skip(int seconds);
    void goToStart();
    void goToEnd();

    // Plays at twice the preferred rate, backward for a negative direction, until
    // stopScanning(); asking again while scanning changes nothing.
    void startScan(double direction);
    // Back to the rate before the scan: paused, or playing at the preferred rate.
    void stopScanning();
    bool scanning() const { return m_scanning; }
    bool scanStatePlaying() const { return m_scanStatePlaying; }

Q_SIGNALS:
    // The named properties ("preferredRate", "playSelectionOnly", "volumeButtonImage") may have
    // changed.
    void changed(const QStringList &keys);
    // The time or the selection was moved: the time fields and sliders follow now.
    void timeMoved();

private:
    PlayerSource m_player;
    float m_preferredRate = 1.0f;
    float m_adoptedRate = 1.0f;
    bool m_scanning = false;
    bool m_scanStatePlaying = false;
};
