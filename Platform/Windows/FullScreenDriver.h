#pragma once

#include "Platform/Screens/Screen.h"

#include <QObject>

#include <functional>

namespace platform {

class Window;

// Takes a window into full screen on a chosen screen and out again, and says whether it
// worked. The window system says nothing when a window manager refuses: a window that does not
// cover its screen a short time after the request has failed. Tests install a fake
// (FakeFullScreenDriver). Main thread only.
class FullScreenDriver : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool succeeded)>;

    explicit FullScreenDriver(QObject *parent = nullptr);
    ~FullScreenDriver() override;

    // The driver in use: the installed one, else the window system's.
    static FullScreenDriver *shared();
    // Installs another (nullptr: back to the window system's). The caller keeps it.
    static void setShared(FullScreenDriver *driver);

    // The completion runs once on the main thread (later, unless the driver is a fake),
    // unless the window goes first.
    virtual void enterFullScreen(Window *window, const Screen &screen, Completion completion) = 0;
    virtual void exitFullScreen(Window *window, Completion completion) = 0;
};

// The window system's: asks for full screen and watches until the window covers its screen.
class WindowFullScreenDriver : public FullScreenDriver
{
    Q_OBJECT

public:
    // How long a window manager may take before a request counts as refused.
    static constexpr int timeoutMilliseconds = 3000;

    using FullScreenDriver::FullScreenDriver;

    void enterFullScreen(Window *window, const Screen &screen, Completion completion) override;
    void exitFullScreen(Window *window, Completion completion) override;
};

} // namespace platform
