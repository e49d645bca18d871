#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace platform {

// What the window manager draws around a top-level window: its title bar and borders (under
// Wayland, those Qt draws itself around the content). Qt measures them only once a shown window
// is framed; until then a window would be sized and placed as if it had none, and its frame
// would run off the screen. Before that an estimate for a new window stands in, asked once: of
// the X window manager (_NET_REQUEST_FRAME_EXTENTS), or under Wayland of Qt, through a window
// that is never drawn. Main thread only.
class FrameExtents
{
public:
    FrameExtents() = delete;

    // The window's decorations: none for a window without them or in full screen; Qt's
    // measure once it has one; else, for an ordinary window, those of a new window, and for a
    // panel (a tool window) those of a new one of its kind.
    static QMargins ofWindow(const QWidget *window);
    // The estimate for a new ordinary window; none without a window manager that gives one.
    static QMargins ofNewWindow();
    // Replaces the window manager's estimate until cleared (nullopt); for tests.
    static void setFakeOfNewWindow(std::optional<QMargins> margins);
};

} // namespace platform
