/*
 * Answers questions about the X server over the connection Qt already holds, so nothing here opens
 * or closes one. The root window is found by reading a screen number from DISPLAY and stepping
 * through the screens in the server's setup data. Where a look-up needs the connection and there
 * is none, it gives null or XCB_NONE.
 */
#include "Platform/Windows/X11Connection.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <cstdlib>

namespace platform {

xcb_connection_t *X11Connection::connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

int X11Connection::screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Looking for the dot only after the last colon keeps the dots of a host name out: "a.b:0.1"
    // gives 1, and "a.b:0" gives 0.
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

xcb_window_t X11Connection::rootWindow()
{
    xcb_connection_t *x11 = connection();
    if (!x11)
        return XCB_NONE;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x11));
    // A number beyond the last screen runs rem down to 0, and the answer is then XCB_NONE rather
    // than some other screen's root.
    for (int skipped = screenNumber(); skipped > 0 && screens.rem > 0; --skipped)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : XCB_NONE;
}

QWindow *X11Connection::rootWindowHandle()
{
    // Never destroyed: Qt leaves a foreign window alone, and the windows transient for it
    // live as long as the program.
    static QPointer<QWindow> root;
    if (!root) {
        const xcb_window_t id = rootWindow();
        if (id == XCB_NONE)
            return nullptr;
        root = QWindow::fromWinId(WId(id));
    }
    return root;
}

xcb_atom_t X11Connection::atom(const QByteArray &name)
{
    xcb_connection_t *x11 = connection();
    if (!x11)
        return XCB_NONE;
    // Waits for the server's answer. The reply is allocated by xcb and owned by the caller, so the
    // atom is copied out before it is freed.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

} // namespace platform
