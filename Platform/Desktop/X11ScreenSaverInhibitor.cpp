#include "Platform/Desktop/X11ScreenSaverInhibitor.h"

#include "Platform/Windows/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

bool canSuspend(Display *display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) &&
           XScreenSaverQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 1));
}

} // namespace

X11ScreenSaverInhibitor::~X11ScreenSaverInhibitor()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<quint32> X11ScreenSaverInhibitor::inhibit(const QString &)
{
    // A connection of its own, opened only where the program runs on an X server: a suspension
    // asked for over Qt's shared Xlib display did not hold the saver off.
    if (!m_display && X11Connection::connection()) {
        m_display = XOpenDisplay(nullptr);
        if (m_display && !canSuspend(m_display)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
        }
    }
    if (!m_display)
        return std::nullopt;
    XScreenSaverSuspend(m_display, True);
    XFlush(m_display);
    const quint32 cookie = m_nextCookie++;
    m_cookies.insert(cookie);
    return cookie;
}

void X11ScreenSaverInhibitor::uninhibit(quint32 cookie)
{
    if (!m_cookies.remove(cookie) || !m_display)
        return;
    XScreenSaverSuspend(m_display, False);
    XFlush(m_display);
}

} // namespace platform
