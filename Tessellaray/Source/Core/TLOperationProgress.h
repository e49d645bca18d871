#pragma once

#include "Platform/Operations/Operation.h"
#include "Platform/Operations/OperationQueue.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TLProgressPanelController;

// Work on a queue of its own with the progress panel in front of it, and nothing on the main
// thread waiting for it: a timer of the main thread's event loop reads the progress every tenth
// of a second, and the operations' completions say when the work has ended. From `threshold`
// seconds on the panel shows (application-modal, so nothing else starts meanwhile); Cancel
// cancels the operations, and the work ends as soon as their bodies return.
//
// start() returns at once; `ended` runs on the main thread once every operation has ended, with
// whether Cancel was pressed; the object then deletes itself. Belonging to `context`, it goes
// with it: destroyed early, it cancels the work, waits for the bodies still running and never
// calls `ended` (with Ending::LeavesBodies it does not wait for the bodies either: for bodies
// that touch only what they hold themselves). Main thread only.
class TLOperationProgress : public QObject
{
    Q_OBJECT

public:
    struct Reading
    {
        double fraction = 0; // 0 to 1
        QString text;        // null: the percentage
    };
    using Read = std::function<Reading()>;
    using Ended = std::function<void(bool cancelled)>;

    struct Options
    {
        QString title;
        double threshold = 2.0;
        bool showTimeRemaining = true;
        int maxConcurrentOperations = 1;
        // A busy bar without percentage, for work whose length is not known beforehand.
        bool indeterminate = false;
        platform::OperationQueue::Ending ending = platform::OperationQueue::Ending::WaitsForBodies;
    };

    static TLOperationProgress *start(const QList<platform::OperationPtr> &operations, const Options &options,
                                      Read read, QObject *context, Ended ended);
    ~TLOperationProgress() override;

    TLProgressPanelController *panel() const { return m_panel.get(); }
    bool cancelled() const;

private:
    TLOperationProgress(const Options &options, Read read, QObject *context, Ended ended);
    void tick();
    void operationEnded();

    Read m_read;
    Ended m_ended;
    std::unique_ptr<TLProgressPanelController> m_panel;
    QTimer *m_tick = nullptr;
    qsizetype m_running = 0;
    // Last, so it goes first: its end cancels the work and drops the completions.
    std::unique_ptr<platform::OperationQueue> m_queue;
};
