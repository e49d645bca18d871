#pragma once

#include <QObject>

#include <chrono>

class QTimer;

namespace platform {

// A one-shot timer whose deadline is kept on platform::Clock. Starting it again while it waits
// moves the deadline instead of adding a second shot; the underlying timer wakes at the old
// time, finds the deadline moved and sleeps again. Tests set the clock and call poll() instead
// of waiting, so a busy machine cannot make it fire early or late. Main thread only.
class DeadlineTimer : public QObject
{
    Q_OBJECT

public:
    explicit DeadlineTimer(QObject *parent = nullptr);
    ~DeadlineTimer() override;

    // Fires `delay` from now, whether or not it was waiting.
    void start(std::chrono::milliseconds delay);
    void stop();
    bool isActive() const { return m_active; }
    // In platform::Clock's seconds; meaningful while active.
    double fireDate() const { return m_deadline; }

    // Fires when the deadline has passed, else waits on for it.
    void poll();

Q_SIGNALS:
    void fired();

private:
    void schedule();

    QTimer *m_timer;
    bool m_active = false;
    double m_deadline = 0;
};

} // namespace platform
