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

std::optional<quint32> X11ScreenSaverInhibitor::inhibit(const QString &)
{
    Display *display = X11Connection::display();
    if (!display || !canSuspend(display))
        return std::nullopt;
    XScreenSaverSuspend(display, True);
    XFlush(display);
    const quint32 cookie = m_nextCookie++;
    m_cookies.insert(cookie);
    return cookie;
}

void X11ScreenSaverInhibitor::uninhibit(quint32 cookie)
{
    if (!m_cookies.remove(cookie))
        return;
    Display *display = X11Connection::display();
    if (!display)
        return;
    XScreenSaverSuspend(display, False);
    XFlush(display);
}

} // namespace platform
