/*
 * Sees a child process out after its owner has let go of it. end() closes its input or kills it,
 * then either waits on the spot through endNow() or passes it to a single keeper object, whose
 * children and deadline table hold whatever is still leaving. Signals and a timer finish the work
 * while the event loop runs; the destructor does it afterwards.
 */
#include "Platform/Services/EndingCompanions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace platform {

EndingCompanions::EndingCompanions(QObject *application) : QObject(application) {}

EndingCompanions::~EndingCompanions()
{
    // The program's end: no event loop is left to hear them go.
    const QList<QProcess *> processes = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (QProcess *process : processes) {
        endNow(process, m_leaveBy.value(process, 0));
        // Deleted here rather than by ~QObject, while m_leaveBy still exists for the destroyed
        // handler.
        delete process;
    }
}

void EndingCompanions::endNow(QProcess *process, qint64 deadline)
{
    if (process->state() == QProcess::NotRunning)
        return;
    const qint64 rest = deadline - QDeadlineTimer::current().deadline();
    // A negative time would make waitForFinished() wait without limit, so a deadline already past
    // goes straight to kill().
    if (rest > 0 && process->waitForFinished(int(rest)))
        return;
    process->kill();
    process->waitForFinished();
}

void EndingCompanions::end(QProcess *process, bool ask, std::chrono::milliseconds leave)
{
    const bool asked = ask && process->state() == QProcess::Running;
    if (asked)
        process->closeWriteChannel();
    else if (process->state() != QProcess::NotRunning)
        process->kill();
    const qint64 deadline = asked ? QDeadlineTimer(leave).deadline() : 0;

    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->thread() != process->thread()) {
        endNow(process, deadline);
        delete process;
        return;
    }
    if (process->state() == QProcess::NotRunning) {
        // It may be in one of its own signals.
        process->setParent(application);
        process->deleteLater();
        return;
    }
    // Becomes null when the application deletes the keeper, so a later application object gets a
    // new one.
    static QPointer<EndingCompanions> keeper;
    if (!keeper)
        keeper = new EndingCompanions(application);
    process->setParent(keeper);
    keeper->m_leaveBy.insert(process, deadline);
    EndingCompanions *owner = keeper;
    // The pointer serves only as a key here; the QProcess part is already destroyed.
    connect(process, &QObject::destroyed, owner, [owner, process] { owner->m_leaveBy.remove(process); });
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // One killed before it had started may be told so instead.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    if (asked)
        QTimer::singleShot(leave, process, [process] { process->kill(); });
}

} // namespace platform
