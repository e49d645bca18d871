#pragma once

#include "Platform/Time/MediaTime.h"
#include "Shared/TLImageExtensions.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QSlider;
class QTimer;
class QWidget;
class TLBorderlessButton;
class TLMovieControlsDelegate;
class TLMovieControlsTimeSlider;
class TLMovieTransport;
class TLVolumeSliderCell;

namespace platform {
class Menu;
class MoviePlayer;
}

// The controls bar of one movie window: the scan and play buttons, the time fields, the time
// slider, the chapters button, the volume button and slider and the button of the controls
// pop-up (the rate on a slider of the rate ladder, loop, play selection only, mute, hiding the
// controls); what each shows, the movie time last written into the fields, and the idle tick
// that keeps them current while the movie plays and puts off the display's sleep.
//
// The sliders move the transport; the buttons and the pop-up's items send their commands to the
// target, and the time slider asks the delegate. Main thread only.
class TLMovieControlsBar : public QObject
{
    Q_OBJECT

public:
    using Condition = std::function<bool()>;

    static constexpr int idleIntervalMilliseconds = 100;
    // Ticks of all playing windows together after which the display's sleep is put off again.
    static constexpr quint32 sleepDelayTicks = 300;

    // `hasDuration` answers whether the movie has a length to move along.
    TLMovieControlsBar(TLMovieTransport &transport, TLMovieControlsDelegate &delegate, QObject *target,
                       Condition hasDuration, QObject *parent = nullptr);
    ~TLMovieControlsBar() override;

    // Makes the bar in the parent; once.
    QWidget *build(QWidget *parent);
    QWidget *widget() const { return m_bar; }
    TLMovieControlsTimeSlider *timeSlider() const { return m_timeSlider; }
    TLBorderlessButton *playButton() const { return m_playButton; }
    TLBorderlessButton *scanBackwardButton() const { return m_scanBackwardButton; }
    TLBorderlessButton *scanForwardButton() const { return m_scanForwardButton; }
    TLBorderlessButton *chaptersButton() const { return m_chaptersButton; }
    QLabel *currentTimeText() const { return m_currentTimeText; }
    QLabel *timeRemainingText() const { return m_timeRemainingText; }
    TLBorderlessButton *volumeButton() const { return m_volumeButton; }
    TLVolumeSliderCell *volumeSlider() const { return m_volumeSlider; }
    TLBorderlessButton *popUpButton() const { return m_popUpButton; }

    // The controls that show the named properties ("currentTimePercent", "playing", "volume",
    // "preferredRate" ...) show the movie's.
    void refresh(const QStringList &keys);
    // Writes the time and the time remaining into the fields when the movie's time differs from
    // the one they show; answers whether it did.
    bool updateTimeFields();
    // The movie time last shown in the time fields; none before the first showing.
    std::optional<platform::MediaTime> shownTime() const { return m_shownTime; }
    // The fields are written again at the next update, whatever they show.
    void forgetShownTime() { m_shownTime.reset(); }
    // The time fields and the slider take the room the movie's length needs.
    void layoutTimeControls();
    // The chapters button shows for a movie with chapters; the slider draws their ticks anew.
    void showChapters(bool any);

    // A playing movie ticks every idleIntervalMilliseconds (ticked()); a paused one does not.
    void setTicking(bool playing);
    QTimer *idleTimer() const { return m_idleTimer; }
    static quint32 idleTicks();

    // The menu that showPopUp() opens; made when first asked.
    platform::Menu *popUp();
    // Its rate slider: positions -5 to 5 of the rate ladder.
    QSlider *rateSlider();
    // Opens the pop-up upward from the top edge of the sender's superview (the controls bar),
    // overlapping it by 2 points; a sender without one does nothing.
    void showPopUp(QObject *sender);

    // A button of movie controls that sends its action to the target.
    static TLBorderlessButton *makeControlButton(QWidget *parent, const QString &name, QStyle::StandardPixmap pixmap,
                                                 QObject *target);
    static TLScalableImage controlImage(QStyle::StandardPixmap pixmap);
    // The picture of the volume button for TLMovieTransport::volumeButtonImage().
    static TLScalableImage volumeControlImage(const QString &imageName);
    // Writes the player's time and time remaining into the fields when its time differs from
    // the one they show (`shown`, none before the first time); answers whether it did.
    static bool updateTimeFields(const platform::MoviePlayer *movie, QLabel *currentTimeText, QLabel *timeRemainingText,
                                 std::optional<platform::MediaTime> &shown);
    // The slider's edits move the movie's time and selection; it asks the delegate.
    void bindTimeSlider(TLMovieControlsTimeSlider *slider);
    // A volume slider from 0 to 300 (per cent of the movie's level): it follows the volume, and
    // moving it unmutes and sets the volume.
    void bindVolumeSlider(TLVolumeSliderCell *slider);

Q_SIGNALS:
    // The idle tick of a playing movie.
    void ticked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildVolumeControls();
    void tick();
    // A key for the pop-up's speed slider: true when it was taken.
    bool rateSliderKey(QKeyEvent *event);

    TLMovieTransport &m_transport;
    TLMovieControlsDelegate &m_delegate;
    QPointer<QObject> m_target;
    Condition m_hasDuration;
    QWidget *m_bar = nullptr;
    TLMovieControlsTimeSlider *m_timeSlider = nullptr;
    TLBorderlessButton *m_playButton = nullptr;
    TLBorderlessButton *m_scanBackwardButton = nullptr;
    TLBorderlessButton *m_scanForwardButton = nullptr;
    TLBorderlessButton *m_chaptersButton = nullptr;
    QLabel *m_currentTimeText = nullptr;
    QLabel *m_timeRemainingText = nullptr;
    TLBorderlessButton *m_volumeButton = nullptr;
    TLVolumeSliderCell *m_volumeSlider = nullptr;
    TLBorderlessButton *m_popUpButton = nullptr;
    std::unique_ptr<platform::Menu> m_popUp;
    QPointer<QSlider> m_rateSlider;
    QPointer<QLabel> m_rateText;
    QTimer *m_idleTimer = nullptr;
    std::optional<platform::MediaTime> m_shownTime;
};
