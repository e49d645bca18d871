/*
 * Checks an operation queue that runs bodies on worker threads and delivers completions through
 * the main thread's event loop. Semaphores stand in for sleeping: a body signals when it has
 * started and may then be held, which lets a test inspect the queue at a known moment. Waiting for
 * the queue covers bodies but not completions, so completions are awaited by spinning the loop.
 * Closures mostly capture locals by reference, which is why tests wait for the queue, or destroy
 * it, before those locals go.
 */
#include "tests/Platform/Operations/OperationQueueTest.h"

#include "Platform/Operations/OperationQueue.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

using platform::Operation;
using platform::OperationPtr;
using platform::OperationQueue;
using State = Operation::State;
using Priority = Operation::Priority;

namespace {

constexpr int Timeout = 10000;

// Tells `started` when it runs, then holds its thread until `release` lets it go.
OperationPtr heldOperation(QSemaphore &started, QSemaphore &release)
{
    // Both semaphores are held by reference and must outlive the body. The body takes one permit
    // from `release`, so a test has to supply as many permits as it has held operations.
    return std::make_shared<Operation>([&started, &release](Operation &) {
        started.release();
        release.acquire();
    });
}

// Tells `started` when it runs, then works until it is cancelled, as a long body does.
OperationPtr operationUntilCancelled(QSemaphore &started)
{
    return std::make_shared<Operation>([&started](Operation &self) {
        started.release();
        // Nothing but cancellation ends this loop, so a test that starts one must cancel it,
        // directly or through the queue, before waiting for it.
        while (!self.isCancelled())
            QThread::yieldCurrentThread();
    });
}

bool allInState(const std::vector<OperationPtr> &operations, State state)
{
    // True for an empty list, so callers should have filled it first.
    return std::all_of(operations.begin(), operations.end(),
                       [state](const OperationPtr &operation) { return operation->state() == state; });
}

} // namespace

void OperationQueueTest::runsBodyOffMainThreadAndCompletionOnMainThread()
{
    OperationQueue queue;
    QThread *bodyThread = nullptr;
    QThread *completionThread = nullptr;
    int completions = 0;
    // The body writes this on a worker. The test reads it only after the completion has run, which
    // follows the end of the body.
    auto operation = std::make_shared<Operation>([&](Operation &) { bodyThread = QThread::currentThread(); });
    operation->setCompletion([&] {
        completionThread = QThread::currentThread();
        ++completions;
    });
    QCOMPARE(operation->state(), State::Ready);

    queue.addOperation(operation);
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, Timeout);
    QVERIFY(bodyThread);
    QVERIFY(bodyThread != qApp->thread());
    QCOMPARE(completionThread, qApp->thread());
    QCOMPARE(operation->state(), State::Finished);
    QVERIFY(operation->isFinished());
    QVERIFY(!operation->isCancelled());
    // A finished operation has already left the queue's count.
    QCOMPARE(queue.operationCount(), 0);
}

void OperationQueueTest::startsHighestPriorityFirst()
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    QSemaphore started, release;
    queue.addOperation(heldOperation(started, release));
    QVERIFY(started.tryAcquire(1, Timeout)); // the one slot is taken; the rest must wait

    QStringList order; // written by one body at a time, since only one runs
    // The name is copied into the body, because the argument is a temporary that is gone long
    // before the body runs.
    const auto add = [&](const QString &name, Priority priority) {
        auto operation = std::make_shared<Operation>([&order, name](Operation &) { order << name; });
        operation->setQueuePriority(priority);
        queue.addOperation(operation);
        return operation;
    };
    add(QStringLiteral("normal 1"), Priority::Normal);
    add(QStringLiteral("very low"), Priority::VeryLow);
    add(QStringLiteral("very high"), Priority::VeryHigh);
    const OperationPtr raised = add(QStringLiteral("raised while waiting"), Priority::Low);
    add(QStringLiteral("high"), Priority::High);
    add(QStringLiteral("normal 2"), Priority::Normal);
    add(QStringLiteral("low"), Priority::Low);
    // The priority is changed after adding, so the queue must choose by the value in force when a
    // slot frees up, not by the one seen at insertion.
    raised->setQueuePriority(Priority::VeryHigh);

    // One permit ends the held operation; the others then follow one another through the single
    // slot.
    release.release();
    queue.waitUntilAllOperationsAreFinished();
    // Equal priorities keep their order: "normal 1" was added before "normal 2", and "very high"
    // had its priority before the raised operation did.
    QCOMPARE(order, QStringList({"very high", "raised while waiting", "high", "normal 1", "normal 2", "low",
                                 "very low"}));
}

void OperationQueueTest::limitsConcurrentOperations()
{
    OperationQueue queue;
    QCOMPARE(queue.maxConcurrentOperationCount(), OperationQueue::DefaultMaxConcurrentOperationCount);
    queue.setMaxConcurrentOperationCount(2);
    std::atomic<int> current{0}, highest{0};
    QSemaphore started, release;
    std::vector<OperationPtr> operations;
    for (int i = 0; i < 6; ++i) {
        operations.push_back(std::make_shared<Operation>([&](Operation &) {
            const int now = ++current;
            int seen = highest.load();
            // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop
            // ends either when `now` is stored or when another body has stored as much or more:
            // with now = 2 and seen = 1, a concurrent 3 makes seen 3 and nothing is written.
            while (now > seen && !highest.compare_exchange_weak(seen, now)) {
            }
            started.release();
            release.acquire();
            --current;
        }));
        queue.addOperation(operations.back());
    }

    // Two signals mean two bodies are inside and held, so the counts below cannot shift while they
    // are checked.
    QVERIFY(started.tryAcquire(2, Timeout));
    // The count covers running and waiting operations alike: 2 + 4.
    QCOMPARE(queue.operationCount(), 6);
    QCOMPARE(std::count_if(operations.begin(), operations.end(),
                           [](const OperationPtr &operation) { return operation->isExecuting(); }),
             2);

    // A higher limit starts waiting operations at once.
    queue.setMaxConcurrentOperationCount(3);
    // No body has been released yet, so this third start can only come from the raised limit.
    QVERIFY(started.tryAcquire(1, Timeout));
    // One permit per operation: three for the bodies now held, three for those yet to start.
    release.release(6);
    queue.waitUntilAllOperationsAreFinished();
    QVERIFY(allInState(operations, State::Finished));
    QCOMPARE(highest.load(), 3);
}

void OperationQueueTest::cancelWaitingOperation_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("operation cancelled") << QStringLiteral("operation");
    QTest::newRow("all cancelled") << QStringLiteral("all");
    QTest::newRow("cancelled before it was added") << QStringLiteral("before adding");
}

void OperationQueueTest::cancelWaitingOperation()
{
    QFETCH(QString, how);
    OperationQueue queue;
    queue.setSuspended(true); // keeps the operation waiting
    bool ran = false;
    int completions = 0;
    bool cancelledAtCompletion = false;
    auto operation = std::make_shared<Operation>([&ran](Operation &) { ran = true; });
    Operation *raw = operation.get();
    // Captures a plain pointer, so the completion does not own the operation that holds it. The
    // local shared pointer keeps the operation alive until the completion has run.
    operation->setCompletion([&, raw] {
        ++completions;
        cancelledAtCompletion = raw->isCancelled();
    });

    if (how == QLatin1String("before adding")) {
        // An operation cancelled in advance may still be added. It never enters the count, and its
        // completion is still delivered.
        operation->cancel();
        queue.addOperation(operation);
    } else {
        queue.addOperation(operation);
        QCOMPARE(queue.operationCount(), 1);
        if (how == QLatin1String("operation"))
            operation->cancel();
        else
            queue.cancelAllOperations();
    }
    // Checked before the event loop runs: cancelling a waiting operation takes effect within the
    // call, and only its completion comes later.
    QCOMPARE(operation->state(), State::Cancelled);
    QCOMPARE(queue.operationCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, Timeout);
    QVERIFY(cancelledAtCompletion);

    // Resuming gives the queue the chance to start what it had been holding, which would expose a
    // cancelled operation left behind or a second completion.
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    QVERIFY(!ran);
    QCOMPARE(completions, 1);
}

void OperationQueueTest::cancelRunningOperation()
{
    OperationQueue queue;
    QSemaphore started;
    int completions = 0;
    const OperationPtr operation = operationUntilCancelled(started);
    operation->setCompletion([&completions] { ++completions; });
    queue.addOperation(operation);
    QVERIFY(started.tryAcquire(1, Timeout));
    QVERIFY(operation->isExecuting());
    QVERIFY(!operation->isFinished());

    // Cancelling a running body only makes isCancelled() true for it; the wait returns once the
    // body has noticed and returned.
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    QCOMPARE(operation->state(), State::Cancelled);
    // isFinished() means over for whatever reason, so it holds for Cancelled as well as Finished.
    QVERIFY(operation->isFinished());
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, Timeout);
}

void OperationQueueTest::suspendedQueueStartsNothing()
{
    OperationQueue queue;
    queue.setSuspended(true);
    QVERIFY(queue.isSuspended());
    std::atomic<int> ran{0};
    std::vector<OperationPtr> operations;
    for (int i = 0; i < 3; ++i) {
        operations.push_back(std::make_shared<Operation>([&ran](Operation &) { ++ran; }));
        queue.addOperation(operations.back());
    }
    // Had any of them been started, this would wait for it to run.
    queue.waitUntilAllOperationsAreFinished();
    QCOMPARE(ran.load(), 0);
    // Waiting returned with all three still queued: operations that a suspended queue cannot start
    // are not waited for.
    QCOMPARE(queue.operationCount(), 3);
    QVERIFY(allInState(operations, State::Ready));

    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    QCOMPARE(ran.load(), 3);
    QVERIFY(allInState(operations, State::Finished));
}

void OperationQueueTest::waitDoesNotWaitForCompletions()
{
    OperationQueue queue;
    std::atomic<int> bodies{0};
    // A plain int is enough, as completions run on this thread; the bodies' counter is shared
    // between workers and has to be atomic.
    int completions = 0;
    std::vector<OperationPtr> operations;
    for (int i = 0; i < 4; ++i) {
        operations.push_back(std::make_shared<Operation>([&bodies](Operation &) { ++bodies; }));
        operations.back()->setCompletion([&completions] { ++completions; });
        queue.addOperation(operations.back());
    }
    queue.waitUntilAllOperationsAreFinished();
    QCOMPARE(bodies.load(), 4);
    QVERIFY(allInState(operations, State::Finished));
    QCOMPARE(completions, 0); // they wait for this thread's event loop
    QTRY_COMPARE_WITH_TIMEOUT(completions, 4, Timeout);
}

void OperationQueueTest::destructionCancelsAndDropsCompletions()
{
    auto queue = std::make_unique<OperationQueue>();
    // With one slot, the three operations below can be caught in three different stages: finished,
    // running and waiting.
    queue->setMaxConcurrentOperationCount(1);
    int completions = 0;
    const auto countCompletion = [&completions] { ++completions; };

    // An operation without a body is valid and simply finishes.
    const auto done = std::make_shared<Operation>();
    done->setCompletion(countCompletion);
    queue->addOperation(done);
    queue->waitUntilAllOperationsAreFinished(); // its completion is now queued, not yet run

    QSemaphore started;
    const OperationPtr running = operationUntilCancelled(started);
    running->setCompletion(countCompletion);
    queue->addOperation(running);
    QVERIFY(started.tryAcquire(1, Timeout));

    bool waitingRan = false;
    const auto waiting = std::make_shared<Operation>([&waitingRan](Operation &) { waitingRan = true; });
    waiting->setCompletion(countCompletion);
    queue->addOperation(waiting);

    queue.reset(); // returns once the running body has seen its cancellation
    QCOMPARE(done->state(), State::Finished);
    QCOMPARE(running->state(), State::Cancelled);
    QCOMPARE(waiting->state(), State::Cancelled);
    QVERIFY(!waitingRan);

    // Delivers anything still posted. None of the three completions may run, not even that of
    // `done`, which had finished before the queue went.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(completions, 0);
}

void OperationQueueTest::completionDroppedUnrunLetsGoOfItsOperation()
{
    // A completion that holds its own operation (as a job kept beside it does) and whose call
    // never runs, the application ending while it is still posted after the queue's owner
    // went: the operation and what its body holds are released all the same.
    std::weak_ptr<Operation> released;
    bool ran = false;
    {
        OperationQueue queue;
        const auto operation = std::make_shared<Operation>();
        // The operation holds the completion and the completion holds the operation, a cycle that
        // reference counting alone would never free.
        operation->setCompletion([operation, &ran] { ran = true; });
        released = operation;
        queue.addOperation(operation);
        queue.waitUntilAllOperationsAreFinished(); // the completion's call is posted
    }
    // Discards the posted call without running it, which destroys the closure inside. The weak
    // pointer can expire only if the operation itself has let go of its completion by then.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    QVERIFY(released.expired());
    QVERIFY(!ran);
}

void OperationQueueTest::queueThatLeavesItsBodiesGoesAtOnce()
{
    // Its body holds only what it was given, and is still running when the queue goes.
    auto queue = std::make_unique<OperationQueue>(OperationQueue::Ending::LeavesBodies);
    queue->setMaxConcurrentOperationCount(1);
    QSemaphore started;
    auto release = std::make_shared<QSemaphore>();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    auto released = std::make_shared<std::atomic<bool>>(false);
    // The body may outlive the queue, so what it touches late is shared by copy. `started` is a
    // reference, but it is used at once and the test waits for it.
    const auto running = std::make_shared<Operation>([&started, release, returned, released](Operation &) {
        started.release();
        // A queue that waited for the body would hold the test until the time runs out.
        released->store(release->tryAcquire(1, Timeout));
        returned->store(true);
    });
    bool completed = false;
    running->setCompletion([&completed] { completed = true; });
    bool waitingRan = false;
    const auto waiting = std::make_shared<Operation>([&waitingRan](Operation &) { waitingRan = true; });
    queue->addOperation(running);
    queue->addOperation(waiting);
    QVERIFY(started.tryAcquire(1, Timeout));

    queue.reset();
    // The body is still held at this point, so the destructor came back without it.
    QVERIFY(!returned->load());
    QVERIFY(running->isCancelled());
    QCOMPARE(waiting->state(), State::Cancelled);

    release->release();
    QTRY_VERIFY_WITH_TIMEOUT(returned->load(), Timeout);
    // True only if the body got the permit; it would be false had it run into the timeout.
    QVERIFY(released->load());
    // The pool is let go of on the main thread; no completion reaches the owner that went.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // `returned` is set inside the body, and the final state can only follow once the body is
    // over, so the state is polled.
    QTRY_COMPARE_WITH_TIMEOUT(running->state(), State::Cancelled, Timeout);
    QVERIFY(!completed);
    QVERIFY(!waitingRan);
}

void OperationQueueTest::exceptionInBodyIsContained()
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    // Must precede the warning. QTest hides the expected message and fails the test if it never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, "An operation ended with an exception: unreadable folder");
    const auto throwing =
        std::make_shared<Operation>([](Operation &) { throw std::runtime_error("unreadable folder"); });
    std::atomic<bool> nextRan{false};
    const auto next = std::make_shared<Operation>([&nextRan](Operation &) { nextRan = true; });
    queue.addOperation(throwing);
    queue.addOperation(next);
    queue.waitUntilAllOperationsAreFinished();
    // A body that throws counts as finished, not cancelled, and it gives back the only slot, or
    // `next` could never run.
    QCOMPARE(throwing->state(), State::Finished);
    QVERIFY(nextRan);
}

void OperationQueueTest::waitFromOwnOperationIsRefused()
{
    OperationQueue queue;
    // The pattern may match anywhere in the message, so the rest of its wording is free.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("called from an operation of the same queue"));
    const auto operation =
        std::make_shared<Operation>([&queue](Operation &) { queue.waitUntilAllOperationsAreFinished(); });
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished(); // hangs if the body waits for itself
    QCOMPARE(operation->state(), State::Finished);
}
