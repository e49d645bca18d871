/*
 * Checks actions that are asked for now and run later from the main thread's event loop,
 * optionally under a key that belongs to an owner object. Tests pass closures that append a name
 * to a list or set a flag, spin the loop, and compare what ran. Since an action that was dropped
 * leaves no trace, waitForFence() issues a later request and waits for that one before the list is
 * judged.
 */
#include "tests/Platform/Operations/DelayedPerformTest.h"

#include "Platform/Operations/DelayedPerform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <memory>

using platform::DelayedPerform;
using namespace std::chrono_literals;

namespace {

constexpr int Timeout = 10000;

// The name is copied into the closure but the list is held by reference, so the list must outlive
// the request.
std::function<void()> recordInto(QStringList &fired, const QString &name)
{
    return [&fired, name] { fired << name; };
}

// Requests made before this one with a shorter delay have had their turn once it has run.
void waitForFence(QObject *owner, QStringList &fired)
{
    // 100 ms is longer than the 0 ms and 20 ms delays used by the callers. The owner passed in
    // must be one whose requests are not being cancelled, or the fence itself would be lost.
    DelayedPerform::perform(owner, 100ms, recordInto(fired, QStringLiteral("fence")));
    QTRY_VERIFY_WITH_TIMEOUT(fired.contains(QStringLiteral("fence")), Timeout);
    fired.removeAll(QStringLiteral("fence"));
    // Sorting frees the callers from the order in which requests with equal delays ran, so their
    // expected lists must be alphabetical.
    fired.sort();
}

} // namespace

void DelayedPerformTest::runsLaterOnMainThread()
{
    QObject owner;
    bool ranAtOnce = false;
    DelayedPerform::perform(&owner, 0ms, [&ranAtOnce] { ranAtOnce = true; });
    QVERIFY(!ranAtOnce); // never from inside the request
    QTRY_VERIFY_WITH_TIMEOUT(ranAtOnce, Timeout);

    bool ranLater = false;
    QElapsedTimer clock;
    // Started before the request, so the measured time includes the full delay. There is no upper
    // bound, because a busy machine may run the action late.
    clock.start();
    DelayedPerform::perform(&owner, 150ms, [&ranLater] { ranLater = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ranLater, Timeout);
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
}

void DelayedPerformTest::keyedRequestReplacesEarlierOne()
{
    QObject owner, other;
    QStringList fired;
    // A pending request is identified by owner and key together. "second" replaces "first", while
    // the same key under `other` is a different request, and the two without a key are never
    // merged.
    DelayedPerform::perform(&owner, 20ms, recordInto(fired, "first"), QStringLiteral("title"));
    DelayedPerform::perform(&owner, 20ms, recordInto(fired, "second"), QStringLiteral("title"));
    DelayedPerform::perform(&owner, 20ms, recordInto(fired, "unkeyed"));
    DelayedPerform::perform(&owner, 20ms, recordInto(fired, "unkeyed"));
    DelayedPerform::perform(&other, 20ms, recordInto(fired, "other owner"), QStringLiteral("title"));
    waitForFence(&other, fired);
    QCOMPARE(fired, QStringList({"other owner", "second", "unkeyed", "unkeyed"}));
}

void DelayedPerformTest::actionMayAskForItselfAgain()
{
    QObject owner;
    int runs = 0;
    // The closure refers to itself by reference, so the variable has to live until the last run.
    // The first run asks again under the key it is running for, and that new request must survive
    // the end of the old one; the second run asks for nothing.
    std::function<void()> action = [&] {
        if (++runs == 1)
            DelayedPerform::perform(&owner, 0ms, action, QStringLiteral("again"));
    };
    DelayedPerform::perform(&owner, 0ms, action, QStringLiteral("again"));
    QTRY_COMPARE_WITH_TIMEOUT(runs, 2, Timeout);
}

void DelayedPerformTest::cancelDropsPendingRequests_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all of the owner") << QStringLiteral("owner") << QStringList({"other owner"});
    // Removes "a" of this owner only. The other owner's request uses the same key and still runs.
    QTest::newRow("by key") << QStringLiteral("key") << QStringList({"b", "other owner", "unkeyed"});
    QTest::newRow("owner destroyed") << QStringLiteral("destroy") << QStringList({"other owner"});
}

void DelayedPerformTest::cancelDropsPendingRequests()
{
    QFETCH(QString, how);
    QFETCH(QStringList, expected);
    auto owner = std::make_unique<QObject>();
    QObject other;
    QStringList fired;
    DelayedPerform::perform(owner.get(), 0ms, recordInto(fired, "a"), QStringLiteral("a"));
    DelayedPerform::perform(owner.get(), 0ms, recordInto(fired, "b"), QStringLiteral("b"));
    DelayedPerform::perform(owner.get(), 0ms, recordInto(fired, "unkeyed"));
    DelayedPerform::perform(&other, 0ms, recordInto(fired, "other owner"), QStringLiteral("a"));

    if (how == QLatin1String("owner"))
        DelayedPerform::cancel(owner.get());
    else if (how == QLatin1String("key"))
        DelayedPerform::cancel(owner.get(), QStringLiteral("a"));
    else
        owner.reset();
    // The fence hangs on `other`, since `owner` may be gone by now.
    waitForFence(&other, fired);
    QCOMPARE(fired, expected);
}

void DelayedPerformTest::performOnMainThreadFromWorker()
{
    QObject owner;
    auto doomed = std::make_unique<QObject>();
    // A plain pointer for the worker, which uses it only while the object is alive: the object is
    // destroyed after the worker has been waited for.
    QObject *doomedOwner = doomed.get();
    QThread *ranOn = nullptr;
    bool doomedRan = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        DelayedPerform::performOnMainThread(&owner, [&ranOn] { ranOn = QThread::currentThread(); });
        DelayedPerform::performOnMainThread(doomedOwner, [&doomedRan] { doomedRan = true; });
    }));
    worker->start();
    // Blocks this thread without running its event loop, so both actions are still pending when it
    // returns.
    QVERIFY(worker->wait(Timeout));
    QVERIFY(!ranOn); // handed over, not run: this thread has not been back to its event loop

    // The owner goes after the hand-over but before delivery, which must silence its action and
    // leave the other one alone.
    doomed.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ranOn, Timeout);
    QCOMPARE(ranOn, qApp->thread());
    // Flushes whatever is still posted, so that a late delivery to the destroyed owner would show
    // up in the check below.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!doomedRan);
}
