#pragma once

#include <QHash>
#include <QObject>

#include <chrono>

class QProcess;

namespace platform {

// The companion processes that their connections have let go of, until they are gone. Each is
// deleted once it has finished; one asked to leave (its input closed) that has not finished
// within its time is killed. Nothing here reaches back to the connection, which may be gone
// first. The keeper belongs to the application object: as that goes at the program's end,
// those still there get the rest of their time, are killed, and are waited for, so that none
// outlives the program. Main thread only.
class EndingCompanions : public QObject
{
    Q_OBJECT

public:
    // Takes the process over. Asked, it has its input closed and is killed once `leave` has
    // passed; otherwise it is killed at once. Where no event loop can hear it go (after the
    // application object, or on another thread), it is ended and waited for here.
    static void end(QProcess *process, bool ask, std::chrono::milliseconds leave);

    ~EndingCompanions() override;

private:
    explicit EndingCompanions(QObject *application);

    // Waits for the process until the deadline (a deadline in the past waits not at all),
    // kills it when it is still there, and waits for that.
    static void endNow(QProcess *process, qint64 deadline);

    // Process -> when it must have left (on QDeadlineTimer's clock, in milliseconds).
    QHash<QProcess *, qint64> m_leaveBy;
};

} // namespace platform
