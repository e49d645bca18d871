#include "tests/Platform/Events/IdleTimerTest.h"

#include "Platform/Events/IdleTimer.h"
#include "Platform/Time/Clock.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

using platform::Clock;
using platform::IdleTimer;
using namespace std::chrono_literals;

void IdleTimerTest::cleanup()
{
    Clock::setSource({});
}

void IdleTimerTest::eventsPushTheFirstTickBack()
{
    double now = 1000;
    Clock::setSource([&now] { return now; });
    QWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QList<double> ticks;
    IdleTimer timer(10s, [&] { ticks.append(now); });
    timer.start();

    // Typing every second for 30 seconds: no tick until 10 seconds after the last key.
    for (int second = 1; second <= 30; ++second) {
        now = 1000 + second;
        QTest::keyClick(widget.windowHandle(), Qt::Key_X);
        timer.poll();
    }
    QVERIFY(ticks.isEmpty());
    now = 1039.5;
    timer.poll();
    QVERIFY(ticks.isEmpty());
    now = 1040;
    timer.poll();
    now = 1045;
    timer.poll();
    now = 1050;
    timer.poll();
    QCOMPARE(ticks, (QList<double>{1040, 1050}));
    QCOMPARE(timer.nextFireDate(), 1060.0);

    // Once stopped, events and time change nothing.
    timer.stop();
    now = 1100;
    timer.poll();
    QCOMPARE(ticks.size(), 2);
}

void IdleTimerTest::tickMayStopTheTimer()
{
    // The real clock this time: a short interval fires from the event loop.
    int ticks = 0;
    IdleTimer *timerPointer = nullptr;
    IdleTimer timer(20ms, [&] {
        ++ticks;
        timerPointer->stop();
    });
    timerPointer = &timer;
    timer.start();
    QTRY_COMPARE(ticks, 1);
    QVERIFY(!timer.isActive());
    QTest::qWait(60);
    QCOMPARE(ticks, 1);
}
