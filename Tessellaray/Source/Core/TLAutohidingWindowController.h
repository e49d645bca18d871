#pragma once

#include <QList>

class QTimer;

namespace platform {
class WindowController;
}

// Fades a set of floating windows (the controls of full-screen playback) out once the mouse
// has been still away from them, and back in when the mouse moves. Everything is process-wide
// state behind static functions. Main thread only.
//
// The set hides at the first two-second check that finds the mouse away from every window, no
// menu open and no mouse tracking or modal session running; moving the mouse while the windows
// show does not postpone that check; the next movement after hiding shows them and starts the
// two-second count anew. Times are read from platform::Clock, so tests set the time and call
// poll() instead of waiting.
class TLAutohidingWindowController
{
public:
    TLAutohidingWindowController() = delete;

    static constexpr double CheckInterval = 2.0;
    // The room around a window within which the mouse still counts as on it.
    static constexpr double MouseSlop = 4.0;

    // Registers a controller whose window fades with the others; a set hidden now takes the new
    // window off the screen at once, and the next mouse movement shows it with the others. The first one starts watching the mouse and the two-second checks.
    static void add(platform::WindowController *controller);
    // The last one stops watching the mouse and resets the hidden and suspended states. A
    // pending check stays; it finds the set empty and ends itself.
    static void remove(platform::WindowController *controller);
    static QList<platform::WindowController *> controllers();

    // Starts the checks, or moves the next one to two seconds from now.
    static void resetTimer();
    // The check: hides the set unless the mouse is on one of its windows, a menu is open, or
    // the mouse is being tracked or a modal session runs.
    static void hide();
    // The mouse (y-up screen coordinates) lies within 4 points of a visible, opaque window.
    static bool mouseInFloatingWindow();

    static bool hidden();
    static void setHidden(bool hidden);
    static bool suspended();
    // While suspended, the hidden state does not change.
    static void setSuspended(bool suspended);

    // What the mouse monitor does with every movement.
    static void mouseMoved();

    // The checks are running; the next one in platform::Clock's seconds.
    static bool hasTimer();
    static double nextCheckDate();
    // Runs a check that has come due, then waits for the next one.
    static void poll();
    static bool isWatchingMouse();
};
