#pragma once

#include "Platform/Geometry/Point.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QTimer;
class TLMovieFullScreenHost;
class TLMovieOverlayViewController;
class TLMovieWindowFrame;

// Full screen and the controls of one movie window: whether the controls bar shows, the
// floating controls that stand in for it, what the window was before it went full screen, and
// the pointer over the movie.
//
// Hiding or showing the bar in a window keeps the picture's size: the window shrinks or grows at
// the bottom. In full screen the window manager holds the window at the screen's size, so the
// bar's height goes onto the frame the window comes back to. Going in keeps the window's place,
// zoom and bar and hides the bar; coming out shows the bar again when it was shown. In full
// screen, once a second, the pointer goes while it rests over the movie with the floating
// controls faded out in the main window.
//
// It moves and sizes the window through the window's frame, and reaches the rest of the window
// through its host. Main thread only.
class TLMovieFullScreen : public QObject
{
    Q_OBJECT

public:
    // What the window was before it went full screen; a state written in full screen reopens
    // the window like that.
    struct SavedState
    {
        platform::Point position; // top-left corner of the frame
        float zoom = 0;
        bool controller = true; // the controls bar was shown
    };

    TLMovieFullScreen(TLMovieFullScreenHost &host, TLMovieWindowFrame &frame, QObject *parent = nullptr);

    bool barVisible() const { return m_barVisible; }
    void setBarVisible(bool visible);
    // The height the bar takes in the window: 0 while hidden.
    double barHeight() const;
    const std::optional<SavedState> &savedState() const { return m_saved; }

    // The window's passage into and out of full screen.
    void willEnter();
    void didEnter();
    void willExit();
    void didExit();
    void didFailToEnter();
    void didFailToExit();

    // The floating controls, while the bar is hidden in a shown window.
    TLMovieOverlayViewController *overlay() const;
    // Fades the floating controls in.
    void flashControls();
    // The window took another document: floating controls anew, none in full screen.
    void documentChanged();
    // The window became main: floating controls, flashed a moment later, when the bar is hidden.
    void windowBecameMain();
    // The movie started to play: the pointer resting on it goes while no floating controls show.
    void moviePlays();
    // The window closes.
    void dropOverlay();
    // The once-a-second check in full screen.
    void obscureCursor();
    QTimer *obscureCursorTimer() const { return m_obscureCursorTimer; }

private:
    void makeOverlay(bool likeTheBar);
    void hidePointer();

    TLMovieFullScreenHost &m_host;
    TLMovieWindowFrame &m_frame;
    QPointer<TLMovieOverlayViewController> m_overlay;
    QPointer<QObject> m_pointerHider;
    QTimer *m_obscureCursorTimer = nullptr;
    std::optional<SavedState> m_saved;
    // What showing and hiding the bar in full screen added to the window's height, applied at
    // the bottom of the frame the window has when it leaves full screen.
    double m_barAdjustment = 0;
    bool m_barVisible = true;
};
