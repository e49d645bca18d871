#pragma once

#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include <QPointer>

class QLabel;
class QMenu;
class QWidget;
class TLBorderlessButton;
class TLLabelMenuDelegate;
class TLMovieControlsTimeSlider;
class TLRatingMenuDelegate;
class TLSlideshow;

namespace platform {
class Menu;
class MenuItem;
}

// The small floating panel of a running slideshow: previous, pause and next, the info and
// Quick Look popovers, an action menu (play mode, timed play, transition, soundtrack, end), a
// disclosable row for the current file (label, rating, rotate), and a movie strip (time,
// slider, time left) that is there only while a movie shows. It keeps no state of its own:
// choices go straight into the show's options and soundtrack, commands to the show. Its
// top-left corner is remembered under "SlideshowControlsPanel". Main thread only.
class TLSlideshowControlsPanelController : public TLToolWindowController
{
    Q_OBJECT

public:
    static const QString positionName; // "SlideshowControlsPanel"

    explicit TLSlideshowControlsPanelController(TLSlideshow *slideshow);
    ~TLSlideshowControlsPanelController() override;

    TLSlideshow *slideshow() const { return m_slideshow; }

    // The movie strip: shown or taken out, the panel growing or shrinking by its height,
    // upwards when the panel sits on the bottom of the usable screen area, else downwards.
    bool movieControlsVisible() const { return m_movieControlsVisible; }
    void setMovieControlsVisible(bool visible);
    void setMovieTime(const platform::MediaTime &current, const platform::MediaTime &remaining);
    void layoutMovieControls();

    void toggleFileOptions(QObject *sender = nullptr);
    // ▾ while the file row shows, ▸ while it is hidden.
    QString fileOptionsDisclosureStatus() const;

    // From the sender's tag: a play mode (-1 asks for the time in the timer panel), a
    // transition, a soundtrack entry (-1 none).
    void setPlayMode(QObject *sender);
    void setTransitionType(QObject *sender);
    void setSoundtrackStatus(QObject *sender);
    // Asks for an audio file (starting where the last one was found), puts it first in the
    // show's soundtrack list and plays it unless the show is paused.
    void addSoundtrackFile(QObject *sender = nullptr);
    void populateSoundtrackMenu();
    // A soundtrack file could not be loaded: it leaves the list, with a beep.
    void soundtrackFailedToLoad(qint32 index);
    // Option held turns the rotate button right, else left.
    void optionKeyStateChanged(bool down);
    bool validateMenuItem(platform::MenuItem *item) override;

    TLBorderlessButton *pauseButton() const { return m_pauseButton; }
    TLBorderlessButton *infoButton() const { return m_infoButton; }
    TLBorderlessButton *quickLookButton() const { return m_quickLookButton; }
    TLBorderlessButton *actionPopUp() const { return m_actionPopUp; }
    TLBorderlessButton *labelButton() const { return m_labelButton; }
    TLBorderlessButton *ratingButton() const { return m_ratingButton; }
    TLBorderlessButton *rotateButton() const { return m_rotateButton; }
    platform::Menu *actionMenu() const { return m_actionMenu; }
    QWidget *movieControls() const { return m_movieControls; }
    QWidget *fileOptions() const { return m_fileOptions; }
    QLabel *currentTimeText() const { return m_currentTimeText; }
    QLabel *timeRemainingText() const { return m_timeRemainingText; }
    TLMovieControlsTimeSlider *timeSlider() const { return m_timeSlider; }

Q_SIGNALS:
    void fileOptionsDisclosureStatusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void buildActionMenu();
    void place();
    platform::MenuItem *addMenuItem(platform::Menu *menu, const QString &title, const QString &action, int tag);
    void beep();

    TLSlideshow *m_slideshow;
    bool m_movieControlsVisible = false;
    TLBorderlessButton *m_pauseButton = nullptr;
    TLBorderlessButton *m_infoButton = nullptr;
    TLBorderlessButton *m_quickLookButton = nullptr;
    TLBorderlessButton *m_actionPopUp = nullptr;
    TLBorderlessButton *m_labelButton = nullptr;
    TLBorderlessButton *m_ratingButton = nullptr;
    TLBorderlessButton *m_rotateButton = nullptr;
    platform::Menu *m_actionMenu = nullptr;
    // Kept (and owned here) while out of the window.
    QWidget *m_movieControls = nullptr;
    QWidget *m_fileOptions = nullptr;
    QLabel *m_currentTimeText = nullptr;
    QLabel *m_timeRemainingText = nullptr;
    TLMovieControlsTimeSlider *m_timeSlider = nullptr;
    TLLabelMenuDelegate *m_labelMenuDelegate = nullptr;
    TLRatingMenuDelegate *m_ratingMenuDelegate = nullptr;
    QObject m_observer;
};
