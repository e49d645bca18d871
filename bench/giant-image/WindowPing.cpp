/*
 * Sends numbered ping messages to one X window and times the replies that come back through the
 * root window. A caller picks a window from the process lookup, starts a measure on it, then polls
 * repeatedly; each poll sends at most one ping and drains the event queue. Send times are stored
 * in serial order, so a reply's serial leads straight to its send time. Without a display, lookups
 * come back empty and polling does nothing.
 */
#include "bench/giant-image/WindowPing.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>

WindowPing::WindowPing() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    // The answers go to the root window, to whoever listens there for changes of its own
    // structure or its children's (programs differ in which they name).
    XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask | SubstructureNotifyMask);
}

WindowPing::~WindowPing()
{
    if (m_display)
        XCloseDisplay(m_display);
}

double WindowPing::now() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<WindowPing::Window> WindowPing::windowsOf(long pid)
{
    std::vector<WindowPing::Window> found;
    if (!m_display)
        return found;
    const Atom clients = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), clients, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) != Success || !data)
        return found;
    // Xlib returns format-32 property data as an array of longs, whatever their width, so the cast
    // to its Window type matches the layout.
    const auto *windows = reinterpret_cast<const ::Window *>(data);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char *owner = nullptr;
        unsigned long ownerCount = 0;
        if (XGetWindowProperty(m_display, windows[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &ownerCount, &after,
                               &owner) == Success && owner) {
            if (ownerCount == 1 && long(*reinterpret_cast<const unsigned long *>(owner)) == pid)
                found.push_back(windows[i]);
            XFree(owner);
        }
    }
    XFree(data);
    return found;
}

void WindowPing::watch(WindowPing::Window window)
{
    m_window = window;
    // Serials run on across measures, so a late reply to an earlier one is recognised. After 5
    // pings the new measure starts at 6, and m_sent[0] belongs to ping 6.
    m_firstSerial = m_serial + 1;
    m_nextAnswer = m_firstSerial;
    m_sent.clear();
    m_longest = 0;
    m_answered = 0;
}

void WindowPing::poll(int interval)
{
    if (!m_display || !m_window)
        return;
    const double at = now();
    if (m_sent.empty() || at - m_sent.back() >= interval) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(m_ping);
        event.xclient.data.l[1] = ++m_serial;
        event.xclient.data.l[2] = long(m_window);
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
        m_sent.push_back(at);
    }
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // The root window's event mask also delivers structure changes, which are dropped here.
        if (event.type != ClientMessage || event.xclient.message_type != m_protocols || Atom(event.xclient.data.l[0]) != m_ping
            || WindowPing::Window(event.xclient.data.l[2]) != m_window)
            continue;
        const long serial = event.xclient.data.l[1];
        if (serial < m_firstSerial || serial >= m_firstSerial + long(m_sent.size()))
            continue;
        m_longest = std::max(m_longest, now() - m_sent[size_t(serial - m_firstSerial)]);
        // The maximum keeps an out-of-order reply from moving the mark back.
        m_nextAnswer = std::max(m_nextAnswer, serial + 1);
        ++m_answered;
    }
}

double WindowPing::longestWait() const
{
    // With first serial 6, pings 6 to 8 sent and 6 and 7 answered, this is index 2: ping 8 counts
    // up to now. Before the first watch() it is -1.
    const long pending = m_nextAnswer - m_firstSerial;
    if (pending >= 0 && size_t(pending) < m_sent.size())
        return std::max(m_longest, now() - m_sent[size_t(pending)]);
    return m_longest;
}
