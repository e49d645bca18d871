#pragma once

#include <QByteArray>
#include <QMargins>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// What the window manager draws around a top-level window: its title bar and borders (under
// Wayland, those Qt draws itself around the content). Qt measures them only once a shown window
// is framed; until then a window would be sized and placed as if it had none, and its frame
// would run off the screen. Before that an estimate for a new window of its type stands in: of
// the X window manager (_NET_REQUEST_FRAME_EXTENTS), asked ahead and read when it has come, or
// under Wayland of Qt, through a window that is never drawn. Nothing waits for the window
// manager: until its answer has come, the frame of a window already framed stands in. Main
// thread only.
class FrameExtents
{
public:
    // The answers a stand-in window manager gives for a type (an _NET_WM_WINDOW_TYPE atom's
    // name), asked each time the program looks for the answer; nullopt while it has none.
    using FakeWindowManager = std::function<std::optional<QMargins>(const QByteArray &windowType)>;

    FrameExtents() = delete;

    // Asks the X window manager now for the frames of new windows of the types the program
    // shows, so that their answers are in before the first windows are placed. Nothing without
    // an X connection or when asked already.
    static void askAhead();

    // The window's decorations: none for a window without them or in full screen; Qt's
    // measure once it has one; else, for an ordinary window, those of a new window, and for a
    // panel (a tool window) those of a new one of its kind.
    static QMargins ofWindow(const QWidget *window);
    // Whether ofWindow() is only a stand-in: the window is not framed yet and the window
    // manager's answer for its type has not come.
    static bool isGuessed(const QWidget *window);
    // The estimate for a new ordinary window; none without a window manager that gives one.
    static QMargins ofNewWindow();
    // Replaces the window manager's estimate until cleared (nullopt); for tests.
    static void setFakeOfNewWindow(std::optional<QMargins> margins);
    // Puts a stand-in in the window manager's place, with nothing asked or answered yet; none
    // puts the real one back. For tests.
    static void setFakeWindowManager(FakeWindowManager windowManager);
};

} // namespace platform
