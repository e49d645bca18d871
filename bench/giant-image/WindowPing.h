#pragma once

#include <QString>

#include <vector>

struct _XDisplay;

// Measures from outside whether a program's windows answer: the window manager's ping
// (_NET_WM_PING), which a Qt program answers from its main thread's event loop, so that a
// main thread busy elsewhere answers late. A ping goes out every `interval` milliseconds; the
// figure is the longest any ping waited for its answer (the ones still unanswered count up to
// now). Uses a connection of its own to the display.
class WindowPing
{
public:
    // An X window's id (Xlib's Window), kept out of Qt code beside it, which Xlib's macros break.
    using Window = unsigned long;

    WindowPing();
    ~WindowPing();
    WindowPing(const WindowPing &) = delete;
    WindowPing &operator=(const WindowPing &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The top-level windows the window manager lists for the process, newest last.
    std::vector<Window> windowsOf(long pid);

    // Starts a new measure against the window.
    void watch(Window window);
    // Sends the next ping when it is due and takes the answers that came; call it often.
    void poll(int interval = 20);
    // Milliseconds: the longest wait for an answer since watch().
    double longestWait() const;
    // Answers received since watch().
    int answered() const { return m_answered; }

private:
    double now() const;

    _XDisplay *m_display = nullptr;
    Window m_window = 0;
    unsigned long m_protocols = 0;
    unsigned long m_ping = 0;
    long m_serial = 0;
    std::vector<double> m_sent; // by serial since watch(): when each ping went out
    long m_firstSerial = 1;
    long m_nextAnswer = 0;      // the oldest ping not answered yet
    double m_longest = 0;
    int m_answered = 0;
};
