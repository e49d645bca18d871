#pragma once

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Fades of a top-level window's alpha (its opacity) over the default animation duration, as
// windows fade in and out of view. Main thread only.
class WindowAnimator
{
public:
    WindowAnimator() = delete;

    static constexpr int DefaultDurationMs = 250;

    // Starts a fade from the current alpha to the given one, replacing a fade still running.
    // `finished` runs once the fade reaches its end; a fade stopped or replaced never runs it.
    static void animateAlphaValue(QWidget *window, double alpha, std::function<void()> finished = {});
    // The target of the running fade, or the current alpha without one.
    static double targetAlphaValue(const QWidget *window);
    static bool isAnimating(const QWidget *window);
    // Brings a running fade to its end at once (tests step through fades with this).
    static void finishAnimation(QWidget *window);
    // Stops a running fade where it is.
    static void stopAnimation(QWidget *window);

    // Fades the window out and takes it off the screen: when the fade ends (and `stillWanted`,
    // when given, still agrees), or at once where the window system does not draw alpha, since
    // a window at alpha 0 would still cover what lies behind it.
    static void fadeOutAndHide(QWidget *window, std::function<bool()> stillWanted = {});

    // Whether the window system draws windows with their alpha. On X11 only a compositing
    // manager does (it owns the screen's _NET_WM_CM_S selection); without one a window at
    // alpha 0 still covers what lies behind it. Asked anew each time: compositors come and go.
    static bool windowSystemShowsAlpha();
    // Replaces the window system's answer until cleared (nullopt); for tests.
    static void setFakeWindowSystemShowsAlpha(std::optional<bool> shows);
};

} // namespace platform
