#include "Platform/Operations/OperationQueue.h"

#include "Platform/Operations/AlternateSignalStack.h"
#include "Platform/Operations/MainThread.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcOperations, "tl.platform.operations")

namespace platform {

class OperationQueuePrivate : public std::enable_shared_from_this<OperationQueuePrivate>
{
public:
    // Set for the duration of a body, so that a body cannot wait for its own queue.
    static thread_local const OperationQueuePrivate *runningQueue;

    int effectiveMaxConcurrent() const
    {
        return maxConcurrent == OperationQueue::DefaultMaxConcurrentOperationCount
                   ? std::max(1, QThread::idealThreadCount())
                   : maxConcurrent;
    }

    bool isIdleLocked() const { return running.empty() && (suspended || waiting.empty()); }

    void startWaitingLocked()
    {
        while (pool && !suspended && int(running.size()) < effectiveMaxConcurrent() && !waiting.empty()) {
            // max_element gives the first of the highest, so equal priorities keep their order.
            const auto next = std::max_element(waiting.begin(), waiting.end(),
                                               [](const OperationPtr &a, const OperationPtr &b) {
                                                   return a->queuePriority() < b->queuePriority();
                                               });
            OperationPtr operation = *next;
            waiting.erase(next);
            running.push_back(operation);
            // The body holds the queue's state, which a queue that leaves its bodies lets go of
            // while they run.
            pool->start([self = shared_from_this(), operation] { self->run(operation); });
        }
    }

    // Runs on a pool thread.
    void run(const OperationPtr &operation)
    {
        // So that a body that overflows its stack is still reported by the crash hook.
        AlternateSignalStack::ensureForCurrentThread();
        if (!operation->isCancelled()) {
            operation->m_state = Operation::State::Executing;
            runningQueue = this;
            try {
                operation->main();
            } catch (const std::exception &error) {
                qCWarning(lcOperations, "An operation ended with an exception: %s", error.what());
            } catch (...) {
                qCWarning(lcOperations, "An operation ended with an exception of unknown type");
            }
            runningQueue = nullptr;
        }
        std::lock_guard lock(mutex);
        running.erase(std::find(running.begin(), running.end(), operation));
        endLocked(operation);
        startWaitingLocked();
        if (left && running.empty())
            retireLocked();
    }

    // The queue went while bodies ran, and the last has returned: its pool goes on the main
    // thread (a pool cannot end on a thread of its own), once this body's thread is back in it.
    void retireLocked()
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            qCWarning(lcOperations, "Without an application object, a pool left running is never let go of");
            return;
        }
        QMetaObject::invokeMethod(
            application, [self = shared_from_this()] { self->endPool(); }, Qt::QueuedConnection);
    }

    // Main thread only.
    void endPool()
    {
        std::unique_ptr<QThreadPool> retired;
        {
            std::lock_guard lock(mutex);
            retired = std::move(pool);
        }
        // Waits only for threads whose bodies have returned, or at the application's end.
        retired.reset();
        std::lock_guard lock(leftQueuesMutex());
        std::erase_if(leftQueues(), [this](const std::weak_ptr<OperationQueuePrivate> &queue) {
            const std::shared_ptr<OperationQueuePrivate> alive = queue.lock();
            return !alive || alive.get() == this;
        });
    }

    // The queues that went while their bodies ran, for the application's end.
    static std::mutex &leftQueuesMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::weak_ptr<OperationQueuePrivate>> &leftQueues()
    {
        static std::vector<std::weak_ptr<OperationQueuePrivate>> queues;
        return queues;
    }

    // At the application object's end, on the main thread: the bodies of queues that went
    // without them return before it, and with it the libraries they may use.
    static void endLeftQueues()
    {
        std::vector<std::weak_ptr<OperationQueuePrivate>> queues;
        {
            std::lock_guard lock(leftQueuesMutex());
            queues = std::exchange(leftQueues(), {});
        }
        for (const std::weak_ptr<OperationQueuePrivate> &queue : queues) {
            if (const std::shared_ptr<OperationQueuePrivate> alive = queue.lock()) {
                std::unique_ptr<QThreadPool> retired;
                {
                    std::lock_guard lock(alive->mutex);
                    retired = std::move(alive->pool);
                }
                retired.reset();
            }
        }
    }

    void endLocked(const OperationPtr &operation)
    {
        operation->m_state =
            operation->isCancelled() ? Operation::State::Cancelled : Operation::State::Finished;
        if (isIdleLocked())
            idle.notify_all();
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            qCWarning(lcOperations,
                      "Without an application object, completions cannot reach the main thread");
            return;
        }
        QMetaObject::invokeMethod(application, CompletionCall(weak_from_this(), operation),
                                  Qt::QueuedConnection);
    }

    // The call of an operation's completion, posted to the main thread. The completion is
    // taken out of the operation there whether the call runs or is dropped unrun (the
    // application ending with it still posted), so that what it holds is released on the
    // main thread, and a completion holding its own operation (a job kept with it) is no
    // cycle that outlives both.
    class CompletionCall
    {
    public:
        CompletionCall(std::weak_ptr<OperationQueuePrivate> queue, OperationPtr operation)
            : m_queue(std::move(queue)), m_operation(std::move(operation))
        {
        }
        CompletionCall(CompletionCall &&) noexcept = default;
        CompletionCall &operator=(CompletionCall &&) = delete;
        CompletionCall(const CompletionCall &) = delete;
        CompletionCall &operator=(const CompletionCall &) = delete;
        ~CompletionCall()
        {
            if (m_operation)
                m_operation->m_completion = {};
        }

        void operator()()
        {
            const std::function<void()> completion = std::exchange(m_operation->m_completion, {});
            const std::shared_ptr<OperationQueuePrivate> alive = m_queue.lock();
            if (alive && !alive->destroyed && completion)
                completion();
        }

    private:
        std::weak_ptr<OperationQueuePrivate> m_queue;
        OperationPtr m_operation;
    };

    mutable std::mutex mutex;
    std::condition_variable idle;
    std::vector<OperationPtr> waiting; // in the order they were added
    std::vector<OperationPtr> running;
    int maxConcurrent = OperationQueue::DefaultMaxConcurrentOperationCount;
    bool suspended = false;
    std::unique_ptr<QThreadPool> pool = std::make_unique<QThreadPool>();
    OperationQueue::Ending ending = OperationQueue::Ending::WaitsForBodies;
    bool left = false;      // the queue went while bodies still ran (under the mutex)
    bool destroyed = false; // main thread only
};

thread_local const OperationQueuePrivate *OperationQueuePrivate::runningQueue = nullptr;

OperationQueue::OperationQueue(Ending ending) : d(std::make_shared<OperationQueuePrivate>())
{
    if (!MainThread::isCurrent())
        qCWarning(lcOperations, "An operation queue was made off the main thread");
    d->ending = ending;
    d->pool->setMaxThreadCount(d->effectiveMaxConcurrent());
    if (ending == Ending::LeavesBodies) {
        static std::once_flag registered;
        std::call_once(registered, [] { qAddPostRoutine(&OperationQueuePrivate::endLeftQueues); });
    }
}

OperationQueue *OperationQueue::makeLastingSerial()
{
    auto *made = new OperationQueue;
    made->setMaxConcurrentOperationCount(1);
    return made;
}

OperationQueue::~OperationQueue()
{
    if (!MainThread::isCurrent())
        qCWarning(lcOperations, "An operation queue was destroyed off the main thread");
    d->destroyed = true;
    std::unique_ptr<QThreadPool> pool;
    {
        std::lock_guard lock(d->mutex);
        for (const OperationPtr &operation : d->waiting) {
            operation->m_cancelled = true;
            operation->m_state = Operation::State::Cancelled;
            operation->m_completion = {};
        }
        d->waiting.clear();
        for (const OperationPtr &operation : d->running)
            operation->m_cancelled = true;
        if (d->ending == Ending::LeavesBodies && !d->running.empty()) {
            // The last body to return lets go of the pool.
            d->left = true;
            std::lock_guard leftLock(OperationQueuePrivate::leftQueuesMutex());
            OperationQueuePrivate::leftQueues().push_back(d);
            return;
        }
        // Without a pool nothing starts any more, even from a body that ends now.
        pool = std::move(d->pool);
    }
    pool->waitForDone();
}

void OperationQueue::addOperation(const OperationPtr &operation)
{
    if (!operation) {
        qCWarning(lcOperations, "addOperation: no operation");
        return;
    }
    {
        std::lock_guard lock(operation->m_queueMutex);
        if (operation->m_added) {
            qCWarning(lcOperations, "addOperation: the operation was added to a queue before");
            return;
        }
        operation->m_added = true;
        operation->m_queue = d;
    }
    std::lock_guard lock(d->mutex);
    // Cancelled before it was added, or at the same time: it ends here as cancelled.
    if (operation->isCancelled()) {
        d->endLocked(operation);
        return;
    }
    d->waiting.push_back(operation);
    d->startWaitingLocked();
}

void OperationQueue::withdraw(const std::shared_ptr<OperationQueuePrivate> &queue, Operation *operation)
{
    std::lock_guard lock(queue->mutex);
    const auto found =
        std::find_if(queue->waiting.begin(), queue->waiting.end(),
                     [operation](const OperationPtr &candidate) { return candidate.get() == operation; });
    if (found == queue->waiting.end())
        return;
    const OperationPtr withdrawn = *found;
    queue->waiting.erase(found);
    queue->endLocked(withdrawn);
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(d->mutex);
    const std::vector<OperationPtr> waiting = std::exchange(d->waiting, {});
    for (const OperationPtr &operation : waiting) {
        operation->m_cancelled = true;
        d->endLocked(operation);
    }
    for (const OperationPtr &operation : d->running)
        operation->m_cancelled = true;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(d->mutex);
    return int(d->waiting.size() + d->running.size());
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(d->mutex);
    return d->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    if (count < 1 && count != DefaultMaxConcurrentOperationCount) {
        qCWarning(lcOperations, "setMaxConcurrentOperationCount: %d is not a count of operations", count);
        return;
    }
    std::lock_guard lock(d->mutex);
    d->maxConcurrent = count;
    if (!d->pool)
        return;
    d->pool->setMaxThreadCount(d->effectiveMaxConcurrent());
    d->startWaitingLocked();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(d->mutex);
    return d->suspended;
}

void OperationQueue::setSuspended(bool suspended)
{
    std::lock_guard lock(d->mutex);
    d->suspended = suspended;
    d->startWaitingLocked();
    if (d->isIdleLocked())
        d->idle.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (OperationQueuePrivate::runningQueue == d.get()) {
        qCWarning(lcOperations, "waitUntilAllOperationsAreFinished: called from an operation of the same "
                                "queue, which would wait for itself");
        return;
    }
    std::unique_lock lock(d->mutex);
    d->idle.wait(lock, [this] { return d->isIdleLocked(); });
}

} // namespace platform
