#pragma once

#include "Platform/Operations/Operation.h"

#include <memory>

namespace platform {

class OperationQueuePrivate;

// Runs operations on a thread pool of its own, so that the limit on concurrent operations holds
// per queue. Waiting operations start highest priority first; completions come back on the main
// thread (see Operation).
//
// The queue is made and destroyed on the main thread. Destroying it cancels every operation
// and drops every completion not yet run, so nothing calls back into its owner afterwards; what
// it does with the bodies still running its Ending says.
//
// Every other method may be called from any thread.
class OperationQueue
{
public:
    // Lets the queue run as many operations at once as the machine has cores.
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    // What destroying the queue does with the bodies still running.
    enum class Ending {
        // Waits for them to return, so that they may use what their owner holds meanwhile.
        WaitsForBodies,
        // Goes at once and lets them return on their own, for bodies that touch only what they
        // hold themselves: the main thread never waits for a body when its owner goes. Their
        // threads are let go of once the last has returned; those still running when the
        // application object goes are waited for then, so none outlives it.
        LeavesBodies,
    };

    explicit OperationQueue(Ending ending = Ending::WaitsForBodies);
    ~OperationQueue();

    // A queue that runs one operation at a time and is never destroyed, for work that lasts as
    // long as the program: no window that closes waits for it. Kept by its caller, made once.
    static OperationQueue *makeLastingSerial();

    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    // An operation belongs to one queue, once. One already cancelled ends at once as cancelled.
    void addOperation(const OperationPtr &operation);

    // Cancels every operation: the waiting ones end at once without running, the running ones
    // see isCancelled().
    void cancelAllOperations();

    // The operations waiting or running.
    int operationCount() const;

    // DefaultMaxConcurrentOperationCount or at least 1.
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // While suspended no operation starts; those already running go on.
    bool isSuspended() const;
    void setSuspended(bool suspended);

    // Blocks until no body of this queue runs and none is waiting to start. On a suspended queue
    // it waits only for the running bodies, since the waiting ones cannot start. Completions are
    // not waited for: they run later from the main thread's event loop, so a call from the main
    // thread cannot deadlock on them. Must not be called from a body of this same queue.
    void waitUntilAllOperationsAreFinished();

private:
    friend class Operation;
    // Takes a cancelled operation out of the waiting ones, if it is still there.
    static void withdraw(const std::shared_ptr<OperationQueuePrivate> &queue, Operation *operation);

    std::shared_ptr<OperationQueuePrivate> d;
};

} // namespace platform
