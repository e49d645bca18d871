/*
 * Logs a broken precondition and passes its message to one process-wide handler, kept behind a
 * mutex so that one thread can replace it while another reports.
 */
#include "Platform/Errors/Precondition.h"

#include <QLoggingCategory>
#include <QMutex>

#include <utility>

namespace platform {

namespace {

QMutex handlerLock;

Precondition::FailureHandler &failureHandler()
{
    static Precondition::FailureHandler handler;
    return handler;
}

} // namespace

void Precondition::fail(const QLoggingCategory &category, const QString &message)
{
    qCWarning(category, "%s", qUtf8Printable(message));
    FailureHandler handler;
    {
        // Held only for the copy: a handler that called fail() or setFailureHandler() under this
        // non-recursive lock would deadlock.
        QMutexLocker locker(&handlerLock);
        handler = failureHandler();
    }
    if (handler)
        handler(message);
}

Precondition::FailureHandler Precondition::setFailureHandler(FailureHandler handler)
{
    QMutexLocker locker(&handlerLock);
    return std::exchange(failureHandler(), std::move(handler));
}

} // namespace platform
