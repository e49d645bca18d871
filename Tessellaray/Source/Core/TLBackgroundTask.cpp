#include "Tessellaray/Source/Core/TLBackgroundTask.h"

#include "Tessellaray/Source/Core/TLProgressPanelController.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// How often the panel takes the task's progress: often enough for the bar to move smoothly,
// seldom enough to cost nothing.
constexpr int kTickMs = 100;

double &sharedThreshold()
{
    static double seconds = 0.5;
    return seconds;
}

} // namespace

double TLBackgroundTask::defaultThreshold()
{
    return sharedThreshold();
}

void TLBackgroundTask::setDefaultThreshold(double seconds)
{
    sharedThreshold() = seconds;
}

TLBackgroundTask::TLBackgroundTask(const QString &title, double threshold) : m_title(title), m_threshold(threshold) {}

bool TLBackgroundTask::run(const Task &task)
{
    // Shared with the worker, which may outlive nothing here: run() waits for it.
    struct State
    {
        std::atomic<double> fraction{0};
        std::atomic<bool> cancelled{false};
        bool result = false;
    };
    State state;
    const std::unique_ptr<QThread> thread(QThread::create([&state, &task] {
        state.result = task([&state](double fraction) {
            state.fraction = fraction;
            return !state.cancelled;
        });
    }));
    const std::unique_ptr<TLProgressPanelController> panel =
        TLProgressPanelController::progressPanelControllerWithTitle(m_title, false, m_threshold);

    // The loop sleeps until the worker ends or the next tick: it takes no core from the task.
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel (the button, Escape, the window's close button) counts the moment it is pressed,
    // also when the task ends before the next tick: the caller must not keep what it made.
    QObject::connect(panel.get(), &TLProgressPanelController::cancelRequested, &loop,
                     [&state] { state.cancelled = true; });
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&state, &panel] {
        if (!state.cancelled && panel->idleWithPercentCompleted(state.fraction))
            state.cancelled = true;
    });
    thread->start();
    tick.start();
    if (!thread->isFinished())
        loop.exec();
    tick.stop();
    thread->wait();
    panel->end();
    m_cancelled = state.cancelled;
    return state.result;
}
