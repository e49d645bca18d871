/*
 * Runs a callback after a stretch without user events, using a deadline in Clock seconds and a
 * single-shot QTimer. While active, an event monitor moves the deadline, and poll() ticks if it
 * has passed and arms the timer again.
 */
#include "Platform/Events/IdleTimer.h"

#include "Platform/Events/EventMonitor.h"
#include "Platform/Time/Clock.h"

#include <QTimer>

#include <cmath>

namespace platform {

IdleTimer::IdleTimer(std::chrono::milliseconds interval, std::function<void()> tick, QObject *parent)
    : QObject(parent), m_interval(interval), m_tick(std::move(tick)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &IdleTimer::poll);
}

IdleTimer::~IdleTimer()
{
    // The monitor's handler captures this, so it must not outlive the object.
    stop();
}

double IdleTimer::intervalSeconds() const
{
    return std::chrono::duration<double>(m_interval).count();
}

void IdleTimer::start()
{
    if (m_active)
        return;
    m_active = true;
    m_monitor = EventMonitor::addLocalMonitor(EventMaskAny, [this](const Event &) {
        pushBack();
        return true;
    });
    pushBack();
    schedule();
}

void IdleTimer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    EventMonitor::removeMonitor(m_monitor);
    m_monitor = 0;
    m_timer->stop();
}

void IdleTimer::pushBack()
{
    m_deadline = Clock::now() + intervalSeconds();
}

void IdleTimer::poll()
{
    if (!m_active)
        return;
    if (Clock::now() >= m_deadline) {
        // Moved before the tick, so a pushBack() inside the tick has the last word. Counting from
        // the old deadline avoids drift: with a 5 s interval, a deadline of 100 polled at 100.2
        // becomes 105, not 105.2.
        m_deadline += intervalSeconds();
        m_tick();
        // The tick may have stopped the timer.
        if (!m_active)
            return;
    }
    schedule();
}

void IdleTimer::schedule()
{
    const double remaining = std::max(0.0, m_deadline - Clock::now());
    // Rounded up, because 0.4 ms cut to 0 would wake the timer again and again before the
    // deadline.
    m_timer->start(std::chrono::milliseconds(qint64(std::ceil(remaining * 1000))));
}

} // namespace platform
