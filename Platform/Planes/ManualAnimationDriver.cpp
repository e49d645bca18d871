#include "Platform/Planes/ManualAnimationDriver.h"

#include <QCoreApplication>

namespace platform {

ManualAnimationDriver::ManualAnimationDriver(QObject *parent) : QAnimationDriver(parent)
{
    install();
}

ManualAnimationDriver::~ManualAnimationDriver()
{
    uninstall();
}

void ManualAnimationDriver::advance(qint64 milliseconds)
{
    // Animations started since the last step join the timer from the event loop, in two
    // queued steps.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Qt steps animations at most 16 ms at a time for smooth curves; keep to that.
    const qint64 target = m_elapsed + milliseconds;
    while (m_elapsed < target) {
        m_elapsed = qMin(target, m_elapsed + 16);
        QAnimationDriver::advance();
    }
}

} // namespace platform
