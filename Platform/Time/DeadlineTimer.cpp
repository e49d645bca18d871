/*
 * Uses a QTimer only as a wake-up call: poll() then compares Clock with the stored deadline and
 * either sleeps on or fires.
 */
#include "Platform/Time/DeadlineTimer.h"

#include "Platform/Time/Clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

DeadlineTimer::DeadlineTimer(QObject *parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DeadlineTimer::poll);
}

DeadlineTimer::~DeadlineTimer() = default;

void DeadlineTimer::start(std::chrono::milliseconds delay)
{
    m_active = true;
    m_deadline = Clock::now() + std::chrono::duration<double>(delay).count();
    schedule();
}

void DeadlineTimer::stop()
{
    m_active = false;
    m_timer->stop();
}

void DeadlineTimer::poll()
{
    if (!m_active)
        return;
    if (Clock::now() < m_deadline) {
        schedule();
        return;
    }
    // Stopping before the signal lets a slot call start() again without its new deadline being
    // cancelled here.
    stop();
    Q_EMIT fired();
}

void DeadlineTimer::schedule()
{
    // Rounded up so that the timer does not wake just short of the deadline: 0.0004 s left sleeps
    // 1 ms, not 0.
    const double remaining = std::max(0.0, m_deadline - Clock::now());
    m_timer->start(std::chrono::milliseconds(qint64(std::ceil(remaining * 1000))));
}

} // namespace platform
