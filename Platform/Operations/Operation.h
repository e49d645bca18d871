#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class OperationQueuePrivate;

// One piece of background work, run at most once by an OperationQueue.
//
// The body (main(), or the callable given to the constructor) runs on a thread of the queue's
// pool, never on the main thread: it may touch only the data handed to the operation. It should
// look at isCancelled() between steps and return early once it is set.
//
// The result comes back through the completion, which runs on the main thread after the
// operation has ended: after its body returned, and also when it was cancelled, with or without
// its body having run, so that whoever waits on it always hears the end. A completion that must
// ignore cancelled work checks isCancelled(). No completion runs once its queue is destroyed.
//
// Life: Ready (made, or waiting in a queue) -> Executing (body running) -> Finished; or
// Cancelled, when cancel() came before the body started or while it was running.
//
// Every method but setCompletion() may be called from any thread.
class Operation
{
public:
    // The numbers are part of the interface: callers speak of the very high priority as 8.
    enum class Priority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };
    enum class State { Ready, Executing, Finished, Cancelled };

    Operation();
    explicit Operation(std::function<void(Operation &)> body);
    virtual ~Operation();

    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // Asks the operation to stop. One that is still waiting in its queue leaves it at once and
    // never runs; a running body sees isCancelled() and is expected to return early.
    void cancel();
    bool isCancelled() const;

    State state() const;
    bool isExecuting() const;
    // Finished or Cancelled: the body is not running and never will. Once this is true, data the
    // body wrote may be read.
    bool isFinished() const;

    // Higher priority runs first among the operations waiting in one queue; equal priorities
    // run in the order they were added. A change affects an operation that is still waiting.
    Priority queuePriority() const;
    void setQueuePriority(Priority priority);

    // Main thread only. The callable runs once on the main thread when the operation has ended.
    void setCompletion(std::function<void()> completion);

protected:
    // Runs on a pool thread. The default runs the body given to the constructor.
    virtual void main();

private:
    friend class OperationQueue;
    friend class OperationQueuePrivate;

    std::function<void(Operation &)> m_body;
    std::function<void()> m_completion; // touched on the main thread only
    std::atomic<bool> m_cancelled{false};
    std::atomic<State> m_state{State::Ready};
    std::atomic<Priority> m_priority{Priority::Normal};

    std::mutex m_queueMutex;
    bool m_added = false;
    std::weak_ptr<OperationQueuePrivate> m_queue;
};

using OperationPtr = std::shared_ptr<Operation>;

} // namespace platform
