#pragma once

#include <QString>

#include <functional>

// One long task run on a thread of its own while the main thread goes on answering: windows
// paint and timers fire, and from `threshold` seconds on the progress panel shows the task's
// progress with a Cancel button (application-modal, so nothing else can be started
// meanwhile). run() returns when the task has ended, with its result. The task tells its
// progress (0 to 1) through the function it is given, which answers false once Cancel was
// pressed: the task then stops as soon as it can. Main thread only; one task per object.
class TLBackgroundTask
{
public:
    using ShouldContinue = std::function<bool(double fraction)>;
    using Task = std::function<bool(const ShouldContinue &shouldContinue)>;

    explicit TLBackgroundTask(const QString &title, double threshold = defaultThreshold());

    // When a task's progress shows unless its caller says otherwise (0.5 s). Tests of what a
    // person does in the progress panel show it at once, so that the task is still running
    // however fast the machine is.
    static double defaultThreshold();
    static void setDefaultThreshold(double seconds);

    bool run(const Task &task);
    // Whether Cancel was pressed while the task ran, up to its very end: a caller keeps
    // nothing of a cancelled task, whatever the task answered.
    bool cancelled() const { return m_cancelled; }

private:
    QString m_title;
    double m_threshold = 0.5;
    bool m_cancelled = false;
};
