#pragma once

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
    static void animateAlphaValue(QWidget *window, double alpha);
    // The target of the running fade, or the current alpha without one.
    static double targetAlphaValue(const QWidget *window);
    static bool isAnimating(const QWidget *window);
    // Brings a running fade to its end at once (tests step through fades with this).
    static void finishAnimation(QWidget *window);
    // Stops a running fade where it is.
    static void stopAnimation(QWidget *window);
};

} // namespace platform
