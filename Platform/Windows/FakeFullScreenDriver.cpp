/*
 * Answers full-screen requests by bookkeeping alone, calling the completion before the request
 * returns.
 */
#include "Platform/Windows/FakeFullScreenDriver.h"

namespace platform {

FakeFullScreenDriver::FakeFullScreenDriver(QObject *parent) : FullScreenDriver(parent)
{
    setShared(this);
}

FakeFullScreenDriver::~FakeFullScreenDriver() = default;

void FakeFullScreenDriver::enterFullScreen(Window *window, const Screen &, Completion completion)
{
    ++m_entryRequests;
    // After setFailuresToCome(2) two entries are refused, each using up one failure, and the third
    // succeeds.
    const bool succeeded = m_failuresToCome <= 0;
    if (succeeded)
        m_windows.append(window);
    else
        --m_failuresToCome;
    // Called last, so the completion already sees the new counts and windows.
    if (completion)
        completion(succeeded);
}

void FakeFullScreenDriver::exitFullScreen(Window *window, Completion completion)
{
    ++m_exitRequests;
    m_windows.removeAll(window);
    if (completion)
        completion(true);
}

} // namespace platform
