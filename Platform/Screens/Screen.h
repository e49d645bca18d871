#pragma once

#include "Platform/Geometry/Rect.h"

#include <QList>
#include <QMetaType>
#include <QRect>

namespace platform {

// One attached screen, as far as the program needs to know it.
// The screen list comes from the window system, or from a fake list set by tests.
//
// Frames are in y-up screen coordinates: the origin is the bottom-left corner of the primary
// screen and y grows upwards. Qt's global coordinates grow downwards from the top-left of the
// primary screen; fromQtGlobal() and toQtGlobal() are the only way between the two.
class Screen
{
public:
    Screen() = default;
    explicit Screen(double backingScaleFactor) : m_backingScaleFactor(backingScaleFactor) {}
    Screen(Rect frame, Rect visibleFrame, double backingScaleFactor = 1.0)
        : m_frame(frame), m_visibleFrame(visibleFrame), m_backingScaleFactor(backingScaleFactor)
    {
    }

    // Device pixels per point: 1 on ordinary screens, 2 on high-resolution ones.
    double backingScaleFactor() const { return m_backingScaleFactor; }
    // The whole screen, and the part of it that windows may use (without panels and docks).
    Rect frame() const { return m_frame; }
    Rect visibleFrame() const { return m_visibleFrame; }

    // The attached screens, the primary one first.
    static QList<Screen> screens();

    // Replaces the window system's list until cleared; for tests.
    static void setFakeScreens(const QList<Screen> &screens);
    static void clearFakeScreens();

    // Between y-up screen coordinates and Qt's global ones, over the primary screen's height.
    static Rect fromQtGlobal(const QRect &rect);
    static QRect toQtGlobal(const Rect &rect);
    static Point fromQtGlobalPoint(const QPoint &point);

    friend bool operator==(const Screen &, const Screen &) = default;

private:
    Rect m_frame;
    Rect m_visibleFrame;
    double m_backingScaleFactor = 1.0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Screen)
