#pragma once

#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayContentView.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class QLabel;
class QTimer;
class TLBorderlessButton;
class TLMovieController;
class TLMovieControlsTimeSlider;
class TLVolumeSliderCell;

// The movie controls that float over the bottom of a movie window whose controls bar is hidden
// (by the person, and always in full screen): current time, time slider, remaining time, scan
// buttons, chapters button and volume on a dark plate, centred 5 points above the bottom of the
// movie. The plate is a child of the window, over the movie view, not a window of its own.
//
// Shown, the controls fade out 2 seconds later unless the mouse rests on them or the chapters
// popover is open; every flash (a key, a mouse movement over the movie) brings them back and
// starts the 2 seconds anew. Fading out over the movie hides the pointer until the mouse moves.
// The 2 seconds are a deadline on platform::Clock, which a timer wakes up for, so tests set the
// time and call obscureTimerFired() instead of waiting.
//
// The movie controller makes, shows, hides and drops it, and is the target of every control.
// Main thread only.
class TLMovieOverlayViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr double obscureDelay = 2.0;
    // The plate's distance from the bottom edge of the movie.
    static constexpr int bottomMargin = 5;

    // The state may hold "selectedPart" (the slider's selected part) and "playSelectionOnly".
    TLMovieOverlayViewController(TLMovieController *controller, const QVariantMap &state);
    ~TLMovieOverlayViewController() override;

    TLMovieController *movieController() const { return m_controller; }
    // The plate with the controls; null once the movie window has gone.
    TLMovieOverlayContentView *view() const { return m_view; }

    TLBorderlessButton *chaptersButton() const { return m_chaptersButton; }
    TLBorderlessButton *scanBackwardButton() const { return m_scanBackwardButton; }
    TLBorderlessButton *scanForwardButton() const { return m_scanForwardButton; }
    QLabel *currentTimeText() const { return m_currentTimeText; }
    QLabel *timeRemainingText() const { return m_timeRemainingText; }
    TLMovieControlsTimeSlider *timeSlider() const { return m_timeSlider; }
    TLBorderlessButton *volumeButton() const { return m_volumeButton; }
    TLVolumeSliderCell *volumeSlider() const { return m_volumeSlider; }

    // Puts the plate over the movie at full opacity, unless the window has a sheet; the fade-out
    // count starts unless the mouse is on the plate.
    void show();
    // Takes the plate away and stops the count.
    void hide();
    bool isShown() const;
    bool obscured() const { return m_obscured; }
    // Transparent at once.
    void obscure();
    // Fades out (true) or in (false); fading in shows a plate that is not shown and restarts
    // the 2-second count.
    void setObscured(bool obscured);
    // The opacity the plate has or is fading to.
    double targetOpacity() const;

    // The fade-out count: its deadline in platform::Clock's seconds, none while it does not run.
    std::optional<double> obscureDate() const { return m_obscureDate; }
    // Fades out when the deadline has come, the mouse is not on the plate and no chapters
    // popover is open; before the deadline it waits on.
    void obscureTimerFired();
    void mouseEntered();
    void mouseExited();
    bool mouseInView() const;

    // Centres the plate 5 points above the bottom of the movie view.
    void reposition();
    // The time fields, when the movie's time changed since they last showed it.
    void update();
    // The chapters button shows only for a movie with chapters.
    void updateChapterList();
    void layoutMovieControls();
    void cycleMovieControlsSelectedPart();
    void showTimeForMovieControlsPart(int part);
    void handleFlagsChanged(Qt::KeyboardModifiers modifiers);
    bool playsSelectionOnly() const;
    void setPlaysSelectionOnly(bool only);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView(QWidget *parent);
    void startObscureTimer();
    // Subtitles stand above the plate while it shows, where it would cover them.
    void keepSubtitlesClear();
    void scheduleObscureTimer();
    void refresh(const QStringList &keys);

    QPointer<TLMovieController> m_controller;
    QPointer<TLMovieOverlayContentView> m_view;
    TLBorderlessButton *m_chaptersButton = nullptr;
    TLBorderlessButton *m_scanBackwardButton = nullptr;
    TLBorderlessButton *m_scanForwardButton = nullptr;
    QLabel *m_currentTimeText = nullptr;
    QLabel *m_timeRemainingText = nullptr;
    TLMovieControlsTimeSlider *m_timeSlider = nullptr;
    TLBorderlessButton *m_volumeButton = nullptr;
    TLVolumeSliderCell *m_volumeSlider = nullptr;
    QTimer *m_obscureTimer = nullptr;
    std::optional<double> m_obscureDate;
    // The movie time the fields show; none before the first update.
    std::optional<platform::MediaTime> m_currentTime;
    QPointer<QObject> m_pointerHider;
    bool m_obscured = false;
    bool m_shown = false;
};
