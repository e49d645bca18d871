#include "Tessellaray/Source/Core/TLOperationProgress.h"

#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"

#include <QTimer>

namespace {

// Often enough for the bar to move smoothly, seldom enough to cost nothing.
constexpr int tickMilliseconds = 100;

} // namespace

TLOperationProgress *TLOperationProgress::start(const QList<platform::OperationPtr> &operations,
                                                const Options &options, Read read, QObject *context, Ended ended)
{
    auto *progress = new TLOperationProgress(options, std::move(read), context, std::move(ended));
    progress->m_running = operations.size();
    for (const platform::OperationPtr &operation : operations) {
        operation->setCompletion([progress] { progress->operationEnded(); });
        progress->m_queue->addOperation(operation);
    }
    if (operations.isEmpty())
        QTimer::singleShot(0, progress, [progress] { progress->operationEnded(); });
    else
        progress->tick();
    return progress;
}

TLOperationProgress::TLOperationProgress(const Options &options, Read read, QObject *context, Ended ended)
    : QObject(context)
    , m_read(std::move(read))
    , m_ended(std::move(ended))
    , m_panel(std::make_unique<TLProgressPanelController>(options.title, options.indeterminate,
                                                          options.threshold))
    , m_tick(new QTimer(this))
    , m_queue(std::make_unique<platform::OperationQueue>(options.ending))
{
    m_panel->setShowTimeRemaining(options.showTimeRemaining);
    m_queue->setMaxConcurrentOperationCount(options.maxConcurrentOperations);
    connect(m_panel.get(), &TLProgressPanelController::cancelRequested, this,
            [this] { m_queue->cancelAllOperations(); });
    m_tick->setInterval(tickMilliseconds);
    connect(m_tick, &QTimer::timeout, this, &TLOperationProgress::tick);
    m_tick->start();
}

TLOperationProgress::~TLOperationProgress()
{
    // The queue first: once it has gone no body runs and no completion comes back.
    m_queue.reset();
    if (m_panel)
        m_panel->end();
}

bool TLOperationProgress::cancelled() const
{
    return m_panel->cancelled();
}

void TLOperationProgress::tick()
{
    if (m_panel->cancelled() || !m_read)
        return;
    const Reading reading = m_read();
    m_panel->showProgress(reading.fraction, reading.text);
}

void TLOperationProgress::operationEnded()
{
    if (m_running > 0)
        --m_running;
    if (m_running > 0)
        return;
    m_tick->stop();
    const bool wasCancelled = m_panel->cancelled();
    // The last reading, so a panel that showed ends on the final count.
    if (!wasCancelled)
        tick();
    m_panel->end();
    // Once: a second end of the work (none should come) finds nothing to call.
    const Ended ended = std::exchange(m_ended, {});
    deleteLater();
    if (ended)
        ended(wasCancelled);
}
