#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

class QWindow;

namespace platform {

// The program's connection to the X server, when it runs on one: what the window system says
// about itself beyond Qt's own questions (the window manager, a compositing manager).
// Main thread only.
class X11Connection
{
public:
    X11Connection() = delete;

    // Qt's connection; nullptr under any other window system.
    static xcb_connection_t *connection();
    // The screen the program's windows are on: the number after the display name's dot, else 0.
    static int screenNumber();
    // That screen's root window; XCB_NONE without a connection.
    static xcb_window_t rootWindow();
    // That root window as a window Qt knows, for windows that are transient for it; made on
    // first use and kept. nullptr without a connection.
    static QWindow *rootWindowHandle();
    // The atom of the name, made when missing; XCB_NONE without a connection.
    static xcb_atom_t atom(const QByteArray &name);
};

} // namespace platform
