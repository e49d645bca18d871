/*
 * Tells whether the calling thread is the application object's thread, comparing the two on each
 * call.
 */
#include "Platform/Operations/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

bool MainThread::isCurrent()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace platform
