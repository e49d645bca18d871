#pragma once

#include "Platform/Windows/FullScreenDriver.h"

#include <QList>

namespace platform {

// A full-screen driver for tests: installs itself while it lives, changes nothing on screen and
// answers at once, refusing as many entries as it was told to. Main thread only.
class FakeFullScreenDriver : public FullScreenDriver
{
    Q_OBJECT

public:
    explicit FakeFullScreenDriver(QObject *parent = nullptr);
    ~FakeFullScreenDriver() override;

    // The next that many entries fail.
    void setFailuresToCome(int failures) { m_failuresToCome = failures; }
    int entryRequests() const { return m_entryRequests; }
    int exitRequests() const { return m_exitRequests; }
    // The windows that are in full screen now.
    QList<Window *> fullScreenWindows() const { return m_windows; }

    void enterFullScreen(Window *window, const Screen &screen, Completion completion) override;
    void exitFullScreen(Window *window, Completion completion) override;

private:
    int m_failuresToCome = 0;
    int m_entryRequests = 0;
    int m_exitRequests = 0;
    QList<Window *> m_windows;
};

} // namespace platform
