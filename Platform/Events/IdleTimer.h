#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace platform {

// A repeating timer that every user event pushes back: the first tick comes `interval` after
// the last event, and further ticks follow every `interval` while no event arrives.
//
// Pushing back only moves a deadline, so it costs nothing per event; the underlying timer
// wakes at the old time, finds the deadline moved and sleeps again. Time is read from
// platform::Clock, so tests set the time and call poll() instead of waiting. Main thread only.
class IdleTimer : public QObject
{
    Q_OBJECT

public:
    IdleTimer(std::chrono::milliseconds interval, std::function<void()> tick, QObject *parent = nullptr);
    ~IdleTimer() override;

    void start();
    void stop();
    bool isActive() const { return m_active; }

    // The next tick comes `interval` from now.
    void pushBack();
    // In platform::Clock's seconds.
    double nextFireDate() const { return m_deadline; }

    // Ticks when the deadline has passed, then waits for the next one.
    void poll();

private:
    void schedule();
    double intervalSeconds() const;

    std::chrono::milliseconds m_interval;
    std::function<void()> m_tick;
    QTimer *m_timer;
    quint64 m_monitor = 0;
    bool m_active = false;
    double m_deadline = 0;
};

} // namespace platform
