/*
 * Takes the shared tasks panel through the life of a task: rows are added, progress is reported,
 * tasks are cancelled or removed, and the panel hides with the last one. init() swaps the sleep
 * inhibitor, the clock and the screens for fakes. cleanup() removes leftover tasks before it takes
 * the fakes away again, because the tests share one panel and count on finding it empty. Results
 * are read from the row widgets, the window frame and the recorded lock requests.
 */
#include "tests/Tessellaray/Core/TLTasksPanelControllerTest.h"

#include "Platform/Application/ApplicationDelegate.h"
#include "Platform/Desktop/LogindInhibitor.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLTaskView.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using platform::Rect;
using TaskHandle = TLTasksPanelController::TaskHandle;

namespace {

// Stands in for logind: records what was asked and counts the locks still held.
class FakeInhibitor : public platform::LogindInhibitor
{
public:
    // Counts itself in on construction and out on destruction, so held tells how many locks are
    // alive at the moment. The counter belongs to the inhibitor, which therefore has to outlive
    // its locks.
    class Lock : public platform::InhibitorLock
    {
    public:
        explicit Lock(int *held) : m_held(held) { ++*m_held; }
        ~Lock() override { --*m_held; }

    private:
        int *m_held;
    };

    std::unique_ptr<platform::InhibitorLock> inhibit(const QString &what, const QString &who,
                                                     const QString &why) override
    {
        requests.append(QStringList{what, who, why});
        return std::make_unique<Lock>(&held);
    }

    QList<QStringList> requests;
    int held = 0;
};

FakeInhibitor *fakeInhibitor = nullptr;
// Read by the clock source that init() installs; adding to it is how a test lets seconds pass.
double now = 1000;

class RecordingDelegate : public TLTaskDelegate
{
public:
    // Raw pointers: the task holds its delegate, so handles kept here would keep both alive.
    void cancelTask(const TaskHandle &task) override { cancelled.append(task.get()); }
    QList<const TLTasksPanelController::Task *> cancelled;
};

TLTasksPanelController *panel()
{
    return TLTasksPanelController::sharedInstance();
}

QString statusOf(const TaskHandle &task)
{
    return task->view->findChild<QLabel *>(QStringLiteral("status"))->text();
}

Rect contentOf(platform::Window *window)
{
    return window->contentRectForFrameRect(window->frame());
}

} // namespace

void TLTasksPanelControllerTest::init()
{
    fakeInhibitor = new FakeInhibitor;
    platform::LogindInhibitor::setShared(fakeInhibitor);
    now = 1000;
    platform::Clock::setSource([] { return now; });
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 960))});
}

void TLTasksPanelControllerTest::cleanup()
{
    // The responder set by quitQuestionShowsPanel() captures that test's locals by reference, so
    // it must not outlive the test, even one that failed halfway.
    platform::Alert::setTestResponder(nullptr);
    // Tasks a failed test left behind go first: their locks count down through a pointer into
    // fakeInhibitor, which is deleted below.
    if (TLTasksPanelController::hasActiveTasks()) {
        for (const TaskHandle &task : panel()->tasks())
            panel()->removeTask(task);
    }
    // Unset before the delete, so that the shared inhibitor is not left pointing at a freed
    // object.
    platform::LogindInhibitor::setShared(nullptr);
    delete fakeInhibitor;
    fakeInhibitor = nullptr;
    platform::Clock::setSource(nullptr);
    platform::Screen::clearFakeScreens();
}

void TLTasksPanelControllerTest::taskHoldsSleepLockWhileItRuns()
{
    const TaskHandle first = panel()->addTaskWithTitle(QStringLiteral("Exporting “Holiday”"), QImage(), false, 5, false);
    const TaskHandle untitled = panel()->addTaskWithTitle(QString(), QImage(), true, 0, false);
    QVERIFY(TLTasksPanelController::hasActiveTasks());
    QVERIFY(panel()->window()->isVisible());
    // The task's title becomes the reason given for the lock; without a title a fixed text takes
    // its place.
    QCOMPARE(fakeInhibitor->requests,
             (QList<QStringList>{{QStringLiteral("sleep:idle"), QStringLiteral("Tessellaray"), QStringLiteral("Exporting “Holiday”")},
                                 {QStringLiteral("sleep:idle"), QStringLiteral("Tessellaray"), QStringLiteral("Non-modal activity")}}));
    QCOMPARE(fakeInhibitor->held, 2);
    // The task was added with a null image, so the row has to come up with an icon by itself.
    QVERIFY(!first->view->findChild<QLabel *>(QStringLiteral("icon"))->pixmap().isNull());

    panel()->removeTask(first);
    // first is still in scope here, so the lock has to be let go by the removal itself and not by
    // the last handle going away.
    QCOMPARE(fakeInhibitor->held, 1);
    QVERIFY(TLTasksPanelController::hasActiveTasks());
    panel()->removeTask(untitled);
    QCOMPARE(fakeInhibitor->held, 0);
    QVERIFY(!TLTasksPanelController::hasActiveTasks());
    // A task removed twice is gone already.
    panel()->removeTask(untitled);
    QCOMPARE(fakeInhibitor->held, 0);
}

void TLTasksPanelControllerTest::layoutShowsAtMostFourRows()
{
    const double w = panel()->taskView()->width();
    const double h = panel()->taskView()->height();
    const int scroller = panel()->scrollView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                      panel()->scrollView());
    platform::Window *window = panel()->window();

    QList<TaskHandle> tasks{panel()->addTaskWithTitle(QStringLiteral("1"), QImage(), false, 0, false)};
    QCOMPARE(contentOf(window).size, (platform::Size{w, h}));
    // The top edge is the fixed point: further rows must make the window grow downwards.
    const double top = window->frame().maxY();

    for (int i = 2; i <= 5; ++i)
        tasks.append(panel()->addTaskWithTitle(QString::number(i), QImage(), false, 0, false));
    // Five rows: the height stops at four, and the width grows by the scroll bar that the fifth
    // makes necessary.
    QCOMPARE(contentOf(window).size, (platform::Size{w + scroller, 4 * h}));
    QCOMPARE(window->frame().maxY(), top);
    QWidget *documentView = panel()->scrollView()->widget();
    QCOMPARE(documentView->height(), int(5 * h));

    // The newest row at the bottom, the oldest at the top.
    QCOMPARE(tasks.last()->view->geometry().bottom() + 1, documentView->height());
    QVERIFY(tasks.last()->view->isBottomRow());
    QCOMPARE(tasks.first()->view->y(), 0);
    QVERIFY(!tasks.first()->view->isBottomRow());
    panel()->scrollView()->show();
    QVERIFY(panel()->scrollView()->verticalScrollBar()->maximum() > 0);

    panel()->removeTask(tasks.takeLast());
    QCOMPARE(contentOf(window).size, (platform::Size{w, 4 * h}));
    QCOMPARE(tasks.last()->view->geometry().bottom() + 1, documentView->height());
}

void TLTasksPanelControllerTest::lastTaskClosesPanelAndKeepsPosition()
{
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, false);
    platform::Window *window = panel()->window();
    window->setFrameTopLeftPoint(platform::Point{200, 700});
    panel()->removeTask(task);
    QVERIFY(!window->isVisible());

    // The next showing starts where the last one ended, also for a new panel.
    window->setFrameTopLeftPoint(platform::Point{50, 900});
    // Had the later move to 50 and 900 been saved, it would come back here. The stored point is
    // the one the panel had when its last task went.
    QVERIFY(TLWindow::setTopLeftUsingName(window, QStringLiteral("TasksPanel")));
    QCOMPARE(window->frame().minX(), 200.0);
    QCOMPARE(window->frame().maxY(), 700.0);
    // Built directly instead of through sharedInstance(), so the position has to come from what
    // was stored and not from the existing window.
    TLTasksPanelController another;
    QCOMPARE(another.window()->frame().minX(), 200.0);
    QCOMPARE(another.window()->frame().maxY(), 700.0);
}

void TLTasksPanelControllerTest::statusText_data()
{
    QTest::addColumn<bool>("queued");
    QTest::addColumn<qint64>("totalBytes");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("queued") << true << qint64(-1) << 0.3 << QStringLiteral("Queued");
    QTest::newRow("queued with bytes") << true << qint64(1000000) << 0.3 << QStringLiteral("Queued");
    QTest::newRow("percent") << false << qint64(-1) << 0.5 << QStringLiteral("50% complete");
    // 0.125 is 12.5 percent and 0.375 is 37.5. Both are exact in binary, so these are true ties
    // and the rounding rule alone decides between 12 and 13, and between 37 and 38.
    QTest::newRow("ties round to even, down") << false << qint64(-1) << 0.125 << QStringLiteral("12% complete");
    QTest::newRow("ties round to even, up") << false << qint64(-1) << 0.375 << QStringLiteral("38% complete");
    QTest::newRow("at most 100") << false << qint64(-1) << 1.004 << QStringLiteral("100% complete");
    // Units are decimal: half of 1000000 bytes is 500000, shown as 500 KB.
    QTest::newRow("byte counts") << false << qint64(1000000) << 0.5 << QStringLiteral("500 KB of 1 MB");
}

void TLTasksPanelControllerTest::statusText()
{
    QFETCH(bool, queued);
    QFETCH(qint64, totalBytes);
    QFETCH(double, fraction);
    QFETCH(QString, expected);
    // The expected texts use US English number format, whatever the locale of the machine. The
    // default stays set for the rest of the process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, queued);
    if (queued)
        QCOMPARE(statusOf(task), QStringLiteral("Queued"));
    if (totalBytes >= 0)
        panel()->setTotalBytes(quint64(totalBytes), task);
    QVERIFY(!panel()->idleWithPercentCompleted(fraction, task));
    QCOMPARE(statusOf(task), expected);
    // The bar follows the fraction also while the text says Queued, and is capped at its maximum:
    // 1.004 counts as 1.0.
    QCOMPARE(task->progressBar->value(), int(std::lround(qMin(fraction, 1.0) * task->progressBar->maximum())));

    // Clearing the queued state shows progress from the next update on.
    if (queued) {
        panel()->setQueued(false, task);
        QCOMPARE(statusOf(task), QStringLiteral("Queued"));
        panel()->idleWithPercentCompleted(fraction, task);
        QVERIFY(statusOf(task) != QStringLiteral("Queued"));
    }

    // An indeterminate row keeps its text.
    const TaskHandle spinning = panel()->addTaskWithTitle(QStringLiteral("Wait"), QImage(), true, 0, queued);
    QVERIFY(!panel()->idleWithPercentCompleted(fraction, spinning));
    // Empty also when queued is true: an indeterminate task does not show Queued.
    QCOMPARE(statusOf(spinning), QString());
}

void TLTasksPanelControllerTest::timeRemainingOnceRateIsKnown()
{
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, false);
    // A 64th a second, exact in binary. Intervals out of a sample at 0 never count, so the
    // 15th counted pair comes with the 17th update.
    constexpr double step = 1.0 / 64;
    for (int second = 1; second <= 17; ++second) {
        now += 1;
        panel()->idleWithPercentCompleted(second * step, task);
        if (second < 17)
            QVERIFY2(!statusOf(task).contains(QStringLiteral(" — ")), qPrintable(statusOf(task)));
    }
    // At 17/64 done and 1/64 a second, 47/64 are left, which takes 47 seconds. 17/64 is 26.56
    // percent, shown as 27.
    const QString remaining = TLString::stringWithTimeRemaining(47);
    QVERIFY(!remaining.isEmpty());
    QCOMPARE(statusOf(task), QStringLiteral("27% complete — %1").arg(remaining));

    // Within the same second the last estimate is shown again and no sample is taken.
    const int samples = task->samples.size();
    // Half a second is too soon for a sample, but the percentage still moves on: 18/64 is 28.125
    // percent, shown as 28, beside the unchanged time.
    now += 0.5;
    panel()->idleWithPercentCompleted(18 * step, task);
    QCOMPARE(task->samples.size(), samples);
    QCOMPARE(statusOf(task), QStringLiteral("28% complete — %1").arg(remaining));

    // The samples stay at 30.
    for (int second = 18; second < 58; ++second) {
        now += 1;
        panel()->idleWithPercentCompleted(second * step, task);
    }
    QCOMPARE(task->samples.size(), 30);
}

void TLTasksPanelControllerTest::cancelMarksTaskAndTellsDelegate()
{
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, false);
    const TaskHandle other = panel()->addTaskWithTitle(QStringLiteral("Other"), QImage(), false, 0, false);
    auto delegate = std::make_shared<RecordingDelegate>();
    panel()->setDelegate(delegate, task);
    panel()->idleWithPercentCompleted(0.4, task);

    auto *cancel = task->view->findChild<QToolButton *>(QStringLiteral("cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(delegate->cancelled, QList<const TLTasksPanelController::Task *>{task.get()});
    QCOMPARE(statusOf(task), QStringLiteral("Cancelling\u2026"));
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(task->progressBar->maximum(), 0);
    // The return value is how the task's owner learns of the cancel; the fraction passed in no
    // longer changes the row's text.
    QVERIFY(panel()->idleWithPercentCompleted(0.5, task));
    QCOMPARE(statusOf(task), QStringLiteral("Cancelling\u2026"));
    // The row stays until its owner removes it; the other task goes on.
    QVERIFY(panel()->tasks().contains(task));
    QVERIFY(!panel()->idleWithPercentCompleted(0.5, other));
    QVERIFY(!other->cancelled);

    // A click from a row that belongs to no task does nothing.
    QToolButton stray;
    panel()->cancelTask(&stray);
    QCOMPARE(delegate->cancelled.size(), 1);
}

void TLTasksPanelControllerTest::userCannotCloseWhileTasksRun()
{
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, false);
    platform::Window *window = panel()->window();
    window->performClose(nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(TLTasksPanelController::hasActiveTasks());
    panel()->removeTask(task);
    // Asked directly, because removing the last task has already hidden the panel.
    QVERIFY(panel()->windowShouldClose(window));
}

void TLTasksPanelControllerTest::quitQuestionShowsPanel_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::newRow("don't quit") << 0 << false;
    QTest::newRow("quit") << 1 << true;
}

void TLTasksPanelControllerTest::quitQuestionShowsPanel()
{
    QFETCH(int, answer);
    QFETCH(bool, quits);
    const TaskHandle task = panel()->addTaskWithTitle(QStringLiteral("Export"), QImage(), false, 0, false);
    // Hidden on purpose: finding the panel visible when the alert runs then proves that the
    // question brought it up.
    panel()->window()->orderOut();
    QString question;
    bool panelShownWhenAsked = false;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        question = alert.messageText;
        panelShownWhenAsked = panel()->window()->isVisible();
        // The button is looked up by its title, so the test does not depend on the order of the
        // buttons. Its index counts up from FirstButtonReturn.
        const int index = alert.buttons().indexOf(answer == 0 ? QStringLiteral("Don't Quit") : QStringLiteral("Quit"));
        return platform::Alert::FirstButtonReturn + index;
    });
    const auto reply = TLApplication::sharedApplication()->applicationShouldTerminate();
    QCOMPARE(question, QStringLiteral("Are you sure you want to quit?"));
    QVERIFY(panelShownWhenAsked);
    QCOMPARE(reply == platform::ApplicationDelegate::TerminateNow, quits);
    QVERIFY(TLTasksPanelController::hasActiveTasks());

    // Without tasks there is no question.
    panel()->removeTask(task);
    // The responder is still installed and would fill this again if an alert appeared.
    question.clear();
    QCOMPARE(TLApplication::sharedApplication()->applicationShouldTerminate(),
             platform::ApplicationDelegate::TerminateNow);
    QVERIFY(question.isEmpty());
}
