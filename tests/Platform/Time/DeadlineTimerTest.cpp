/*
 * Checks a one-shot timer whose deadline is read from a replaceable clock. Two tests set a fake
 * time by hand and call poll() to let the timer look at it, so they never wait. The third leaves
 * the real clock in place and relies on the event loop.
 */
#include "tests/Platform/Time/DeadlineTimerTest.h"

#include "Platform/Time/Clock.h"
#include "Platform/Time/DeadlineTimer.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using platform::Clock;
using platform::DeadlineTimer;

namespace {

double fakeNow = 1000.0;

void useFakeClock()
{
    fakeNow = 1000.0;
    // The function reads the variable at each call, so raising fakeNow moves the clock at once.
    Clock::setSource([] { return fakeNow; });
}

} // namespace

void DeadlineTimerTest::cleanup()
{
    // Qt Test calls this after every test, even a failed one. Otherwise firesFromTheEventLoop()
    // could run on a clock that stands still.
    Clock::setSource({});
}

void DeadlineTimerTest::firesOnceAtTheMovedDeadline()
{
    useFakeClock();
    DeadlineTimer timer;
    QSignalSpy fired(&timer, &DeadlineTimer::fired);
    timer.start(250ms);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.fireDate(), 1000.25);
    fakeNow += 0.2;
    timer.poll();
    QCOMPARE(fired.count(), 0);
    // Started again before its time: the one shot moves.
    timer.start(250ms);
    QCOMPARE(timer.fireDate(), 1000.45);
    fakeNow += 0.2;
    // The time is now 1000.4: past the first deadline of 1000.25 but short of the moved one,
    // 1000.45.
    timer.poll();
    QCOMPARE(fired.count(), 0);
    QVERIFY(timer.isActive());
    fakeNow += 0.05;
    timer.poll();
    QCOMPARE(fired.count(), 1);
    QVERIFY(!timer.isActive());
    // Spent: later polls fire nothing more.
    fakeNow += 1;
    timer.poll();
    QCOMPARE(fired.count(), 1);
}

void DeadlineTimerTest::stopKeepsItFromFiring()
{
    useFakeClock();
    DeadlineTimer timer;
    QSignalSpy fired(&timer, &DeadlineTimer::fired);
    timer.start(10ms);
    timer.stop();
    fakeNow += 1;
    // Time is far past the 10 ms deadline, so only the stop can explain the silence.
    timer.poll();
    QCOMPARE(fired.count(), 0);
    QVERIFY(!timer.isActive());
}

void DeadlineTimerTest::firesFromTheEventLoop()
{
    // On the real clock nobody polls: the timer wakes by itself.
    DeadlineTimer timer;
    QSignalSpy fired(&timer, &DeadlineTimer::fired);
    timer.start(1ms);
    // Runs the event loop while it waits; a plain QCOMPARE would look before the timer could wake.
    QTRY_COMPARE(fired.count(), 1);
    QVERIFY(!timer.isActive());
}
