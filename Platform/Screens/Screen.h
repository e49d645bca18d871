#pragma once

#include <QList>

namespace platform {

// One attached screen, as far as the program needs to know it.
// The screen list comes from the window system, or from a fake list set by tests.
class Screen
{
public:
    Screen() = default;
    explicit Screen(double backingScaleFactor) : m_backingScaleFactor(backingScaleFactor) {}

    // Device pixels per point: 1 on ordinary screens, 2 on high-resolution ones.
    double backingScaleFactor() const { return m_backingScaleFactor; }

    // The attached screens, the primary one first.
    static QList<Screen> screens();

    // Replaces the window system's list until cleared; for tests.
    static void setFakeScreens(const QList<Screen> &screens);
    static void clearFakeScreens();

private:
    double m_backingScaleFactor = 1.0;
};

} // namespace platform
