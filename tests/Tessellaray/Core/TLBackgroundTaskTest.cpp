#include "tests/Tessellaray/Core/TLBackgroundTaskTest.h"

#include "Tessellaray/Source/Core/TLBackgroundTask.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>


namespace {

// The progress panel's Cancel button, when the panel is on screen.
QPushButton *visibleCancelButton()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("ProgressPanel"))
            return widget->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    }
    return nullptr;
}

} // namespace

void TLBackgroundTaskTest::theMainThreadAnswersWhileTheTaskRuns()
{
    // A task of a second on its thread: the main thread's timers go on firing all the while,
    // and the panel shows how far it got.
    int turns = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&turns] { ++turns; });
    heartbeat.start();
    double shownHalfway = -1;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == QLatin1String("ProgressPanel"))
                if (auto *bar = widget->findChild<QProgressBar *>(QStringLiteral("progressBar")); bar && bar->value() > 0)
                    shownHalfway = bar->value() / double(bar->maximum());
    });
    look.start();
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    bool ranElsewhere = false;
    TLBackgroundTask task(QStringLiteral("Working"), 0);
    const bool result = task.run([&](const TLBackgroundTask::ShouldContinue &shouldContinue) {
        ranElsewhere = QThread::currentThreadId() != mainThread;
        for (int step = 1; step <= 20; ++step) {
            QThread::msleep(50);
            if (!shouldContinue(step / 40.0))
                return false;
        }
        return true;
    });
    QVERIFY(result);
    QVERIFY(!task.cancelled());
    QVERIFY(ranElsewhere);
    // However loaded the machine, the timer had turns while the task ran; a task on the main
    // thread would have left it none until run() returned.
    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QVERIFY(shownHalfway > 0 && shownHalfway <= 0.5);
    // The panel goes with the task.
    QVERIFY(!visibleCancelButton());
}

void TLBackgroundTaskTest::cancelStopsTheTask()
{
    bool sawStop = false;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [] {
        if (QPushButton *cancel = visibleCancelButton())
            cancel->click();
    });
    press.start();
    TLBackgroundTask task(QStringLiteral("Working"), 0);
    // Without Cancel the task would run for ever.
    const bool result = task.run([&sawStop](const TLBackgroundTask::ShouldContinue &shouldContinue) {
        while (shouldContinue(0.1))
            QThread::msleep(10);
        sawStop = true;
        return true;
    });
    QVERIFY(result);
    QVERIFY(sawStop);
    QVERIFY(task.cancelled());
    QVERIFY(!visibleCancelButton());
}

void TLBackgroundTaskTest::cancelPressedAsTheTaskEndsCounts()
{
    // The task ends right after the press, without asking whether to go on, well before the
    // panel's next look at it: the press still counts, so that the caller keeps nothing.
    std::atomic<bool> pressed{false};
    QTimer press;
    press.setInterval(5);
    QObject::connect(&press, &QTimer::timeout, [&pressed] {
        if (QPushButton *cancel = visibleCancelButton(); cancel && !pressed) {
            cancel->click();
            pressed = true;
        }
    });
    press.start();
    TLBackgroundTask task(QStringLiteral("Working"), 0);
    const bool result = task.run([&pressed](const TLBackgroundTask::ShouldContinue &shouldContinue) {
        shouldContinue(0.5);
        while (!pressed)
            QThread::msleep(1);
        return true;
    });
    QVERIFY(result);
    QVERIFY(task.cancelled());
    QVERIFY(!visibleCancelButton());
}
