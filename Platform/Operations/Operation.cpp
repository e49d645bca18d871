/*
 * Keeps one operation's flags in atomics, so that any thread can read them without a lock.
 * cancel() marks the operation first and then asks its queue, if it has one, to withdraw it.
 */
#include "Platform/Operations/Operation.h"

#include "Platform/Operations/OperationQueue.h"

#include <utility>

namespace platform {

Operation::Operation() = default;

Operation::Operation(std::function<void(Operation &)> body) : m_body(std::move(body)) {}

Operation::~Operation() = default;

void Operation::cancel()
{
    // Only the first cancel() goes on to the queue; repeated calls stop here.
    if (m_cancelled.exchange(true))
        return;
    std::shared_ptr<OperationQueuePrivate> queue;
    {
        // Held just for the copy, so this mutex is free again before withdraw() takes the queue's
        // own.
        std::lock_guard lock(m_queueMutex);
        queue = m_queue.lock();
    }
    // Not yet in a queue: addOperation() sees the flag and ends the operation there.
    if (queue)
        OperationQueue::withdraw(queue, this);
}

bool Operation::isCancelled() const
{
    return m_cancelled.load();
}

Operation::State Operation::state() const
{
    return m_state.load();
}

bool Operation::isExecuting() const
{
    return state() == State::Executing;
}

bool Operation::isFinished() const
{
    const State current = state();
    return current == State::Finished || current == State::Cancelled;
}

Operation::Priority Operation::queuePriority() const
{
    return m_priority.load();
}

void Operation::setQueuePriority(Priority priority)
{
    m_priority.store(priority);
}

void Operation::setCompletion(std::function<void()> completion)
{
    m_completion = std::move(completion);
}

void Operation::main()
{
    // Calling an empty std::function would throw, so an operation without a callable just ends.
    if (m_body)
        m_body(*this);
}

} // namespace platform
