#pragma once

#include <QPointer>

namespace platform {

class Window;

// A modal session that the caller drives step by step: while it lasts its window is
// application-modal and shown; run() handles the pending events once and returns at once,
// so a long task on the main thread keeps the window alive between its own steps.
// Application::stopModalWithCode() stops the innermost session; the next run() reports it.
// Main thread only. Destroying the session ends it.
class ModalSession
{
public:
    // What run() answers while nobody stopped the session.
    static constexpr int Continue = -1002;
    // What a modal run answers when its window closed without an answer
    // (Application::runModalForWindow).
    static constexpr int Abort = -1001;

    explicit ModalSession(Window *window);
    ~ModalSession();
    ModalSession(const ModalSession &) = delete;
    ModalSession &operator=(const ModalSession &) = delete;

    Window *window() const { return m_window; }
    // Handles pending events once; Continue, or the code given to stop().
    int run();
    void stop(int code);
    bool isStopped() const { return m_stopped; }
    // Gives the window back its modality and leaves it shown; later calls do nothing.
    void end();
    bool isEnded() const { return m_ended; }

    // The innermost running session, if any.
    static ModalSession *current();

private:
    QPointer<Window> m_window;
    ModalSession *m_outer = nullptr;
    int m_code = Continue;
    bool m_stopped = false;
    bool m_ended = false;
};

} // namespace platform
