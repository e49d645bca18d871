/*
 * Keeps a list of tasks and shows a row for each in a scrolling panel. An owner gets a handle from
 * addTaskWithTitle(), reports fractions through idleWithPercentCompleted() and ends with
 * removeTask(), which frees the row and the sleep lock. For a determinate task the fraction goes
 * to the bar and then into the status text, which asks for the time remaining and so also records
 * rate samples. Adding and removing both lay out the whole panel again from the list and the
 * prototype row. A click on cancel sets a flag that the owner sees at its next progress call.
 */
#include "Tessellaray/Source/Core/TLTasksPanelController.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/LogindInhibitor.h"
#include "Platform/Time/Clock.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Windows/Panel.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Core/TLTaskView.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <cmath>

using platform::Rect;
using TaskHandle = TLTasksPanelController::TaskHandle;

namespace {

const QString PositionName = QStringLiteral("TasksPanel");
// The bar's steps: QProgressBar counts in integers.
constexpr int BarSteps = 10000;
constexpr int MaxSamples = 30;
constexpr double MinimumContentHeight = 10;

// The rows' parts, found by name as the panel's rows are built alike.
const QString IconName = QStringLiteral("icon");
const QString TitleName = QStringLiteral("title");
const QString StatusName = QStringLiteral("status");
const QString CancelName = QStringLiteral("cancel");

// One row: the prototype and every task's copy are built by this one function.
TLTaskView *makeTaskRow()
{
    auto *row = new TLTaskView;
    // The layout multiplies this height by the number of tasks, so a row must not grow with its
    // contents.
    row->setFixedSize(360, 56);
    auto *icon = new QLabel(row);
    icon->setObjectName(IconName);
    icon->setGeometry(10, 12, 32, 32);
    icon->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(row);
    title->setObjectName(TitleName);
    title->setGeometry(52, 5, 262, 17);
    // The bar has no object name: addTaskWithTitle() finds it by type, which works while a row
    // holds just one progress bar.
    auto *bar = new QProgressBar(row);
    bar->setGeometry(52, 24, 262, 10);
    bar->setTextVisible(false);
    bar->setRange(0, BarSteps);
    auto *status = new QLabel(row);
    status->setObjectName(StatusName);
    status->setGeometry(52, 36, 262, 15);
    QFont small = status->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    status->setFont(small);
    auto *cancel = new QToolButton(row);
    cancel->setObjectName(CancelName);
    cancel->setGeometry(324, 16, 24, 24);
    cancel->setAutoRaise(true);
    cancel->setIcon(row->style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setToolTip(QCoreApplication::translate("TLTasksPanelController", "Cancel"));
    return row;
}

// Gives null for a null task and for a row that is already deleted, so callers that may come after
// removeTask() check the result.
template <typename T>
T *part(const TaskHandle &task, const QString &name)
{
    return task && task->view ? task->view->findChild<T *>(name) : nullptr;
}

// QProgressBar shows a busy animation when minimum and maximum are both 0; the normal range brings
// back the measured bar.
void setIndeterminate(QProgressBar *bar, bool indeterminate)
{
    if (bar)
        bar->setRange(0, indeterminate ? 0 : BarSteps);
}

QVariantMap sample(double time, double fraction)
{
    return {{QStringLiteral("time"), time}, {QStringLiteral("percent"), fraction}};
}

// Returns a reference to the pointer so that sharedInstance() can fill it and the destructor can
// clear it. hasActiveTasks() reads it without creating a panel.
TLTasksPanelController *&sharedPanel()
{
    static TLTasksPanelController *panel = nullptr;
    return panel;
}

} // namespace

TLTaskDelegate::~TLTaskDelegate() = default;

TLTasksPanelController *TLTasksPanelController::sharedInstance()
{
    // The application object becomes the parent and deletes the panel with itself, so a
    // QCoreApplication should exist before the first call.
    if (!sharedPanel())
        sharedPanel() = new TLTasksPanelController(QCoreApplication::instance());
    return sharedPanel();
}

bool TLTasksPanelController::hasActiveTasks()
{
    return sharedPanel() && !sharedPanel()->m_tasks.isEmpty();
}

// The prototype row has no parent and is never shown; it belongs to the unique_ptr and serves for
// its measurements.
TLTasksPanelController::TLTasksPanelController(QObject *parent)
    : platform::WindowController(nullptr, parent), m_taskView(makeTaskRow())
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("TasksPanel"));
    panel->setTitle(tr("Tasks"));
    panel->setDelegate(this);
    panel->resize(m_taskView->size());
    setWindow(panel);
    // Comes after setWindow(), as it works on window().
    awakeFromNib();
}

TLTasksPanelController::~TLTasksPanelController()
{
    if (sharedPanel() == this)
        sharedPanel() = nullptr;
}

void TLTasksPanelController::awakeFromNib()
{
    platform::Window *panel = window();
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);

    // The rows are placed by hand, so the document view is a plain widget of fixed size
    // inside the scroll view, and the scroll view fills the window and grows with it.
    auto *documentView = new QWidget;
    documentView->setObjectName(QStringLiteral("documentView"));
    documentView->resize(m_taskView->width(), int(MinimumContentHeight));
    m_scrollView = new QScrollArea;
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The layout code sets the document view's size itself. If resizable, the scroll area would
    // stretch it to the viewport and the rows' positions would no longer fit.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setWidget(documentView);
    panel->setCentralWidget(m_scrollView);
    // The panel's size comes from its rows alone: the scroll view's own minimum (room for its
    // scroller's arrows) must not keep a one-row panel taller than its row.
    if (QLayout *layout = panel->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);

    // Restores the corner that removeTask() saved under the same name; without a usable one the
    // panel is centred.
    if (!TLWindow::setTopLeftUsingName(panel, PositionName))
        TLDocumentController::sharedDocumentController()->centerWindow(panel, TLScreen::mainMenuScreen());
}

TaskHandle TLTasksPanelController::addTaskWithTitle(const QString &title, const QImage &icon, bool indeterminate,
                                                    double, bool queued)
{
    auto task = std::make_shared<Task>();
    task->view = makeTaskRow();
    task->progressBar = task->view->findChild<QProgressBar *>();
    task->indeterminate = indeterminate;
    setIndeterminate(task->progressBar, indeterminate);
    task->progressBar->setValue(0);

    const QImage shown = icon.isNull() ? platform::Bundle::imageNamed(QStringLiteral("Task")) : icon;
    part<QLabel>(task, IconName)->setPixmap(QPixmap::fromImage(shown));
    part<QLabel>(task, TitleName)->setText(title);
    part<QLabel>(task, StatusName)->setText(QString());
    QToolButton *cancel = part<QToolButton>(task, CancelName);
    // Passes the button itself, since cancelTask() finds the task through the button's parent, the
    // row. The button must therefore stay a direct child of the row.
    connect(cancel, &QToolButton::clicked, this, [this, cancel] { cancelTask(cancel); });

    // The starting point for the rate: fraction 0 at the time of adding. It also holds back the
    // first estimate until a second has passed.
    task->samples = {sample(platform::Clock::now(), 0)};
    task->queued = queued;

    // QWidget::setParent() hides the widget, so the row needs its own show() even when the panel
    // is already visible.
    task->view->setParent(m_scrollView->widget());
    task->view->show();
    m_tasks.append(task);

    // Only a queued, determinate task gets a text at once; the others keep an empty status until
    // progress is reported.
    if (!indeterminate && queued)
        updatePercentTextForTask(task);
    resizeWindowAndRepositionViews();
    showWindow();

    // Held in the task until removeTask() resets it, or until the last handle goes if that comes
    // first.
    task->activityToken = platform::LogindInhibitor::shared().inhibit(
        QStringLiteral("sleep:idle"), QStringLiteral("Tessellaray"), title.isEmpty() ? tr("Non-modal activity") : title);
    return task;
}

void TLTasksPanelController::removeTask(const TaskHandle &task)
{
    if (task && m_tasks.contains(task)) {
        // Deletes the row with its child widgets. The QPointers in the task turn null, so a handle
        // the owner still holds no longer reaches the widgets.
        delete task->view.data();
        // Released here explicitly, because the owner may keep its handle, and with it the Task,
        // long after the row is gone.
        task->activityToken.reset();
        // The list must shrink before the check below: windowShouldClose() also goes by this list
        // and refuses while it has entries.
        m_tasks.removeAll(task);
        if (m_tasks.isEmpty())
            window()->close();
    }
    resizeWindowAndRepositionViews();
    // Saved after the layout, so the stored corner is the one the panel really ended up with.
    TLWindow::saveTopLeftUsingName(window(), PositionName);
}

TaskHandle TLTasksPanelController::taskWithView(const QWidget *view) const
{
    for (const TaskHandle &task : m_tasks) {
        if (view && task->view == view)
            return task;
    }
    return nullptr;
}

void TLTasksPanelController::cancelTask(QObject *sender)
{
    auto *button = qobject_cast<QWidget *>(sender);
    const TaskHandle task = button ? taskWithView(button->parentWidget()) : nullptr;
    if (!task)
        return;
    // Besides the busy bar, this makes updatePercentTextForTask() return early, so later progress
    // calls cannot overwrite the "Cancelling…" text.
    task->indeterminate = true;
    setIndeterminate(task->progressBar, true);
    part<QLabel>(task, StatusName)->setText(tr("Cancelling…"));
    button->setEnabled(false);
    // Set before the delegate is told, so a progress call made from within the delegate already
    // returns true.
    task->cancelled = true;
    // The delegate may remove the task; the handle keeps it alive until this returns.
    if (task->delegate)
        task->delegate->cancelTask(task);
}

// Owners call this during their work and should stop when it returns true. A null task gives
// false, so work without a row carries on. After a cancel the fraction is no longer stored.
bool TLTasksPanelController::idleWithPercentCompleted(double fraction, const TaskHandle &task)
{
    if (!task)
        return false;
    if (task->cancelled)
        return true;
    if (!task->indeterminate) {
        task->fraction = fraction;
        // Only the bar's value is clamped, the stored fraction stays as given: 0.256 sets the bar
        // to 2560, while 1.2 sets it to 10000 and is kept as 1.2.
        if (task->progressBar)
            task->progressBar->setValue(int(std::lround(qBound(0.0, fraction, 1.0) * BarSteps)));
    }
    updatePercentTextForTask(task);
    return false;
}

void TLTasksPanelController::setDelegate(std::shared_ptr<TLTaskDelegate> delegate, const TaskHandle &task)
{
    if (task)
        task->delegate = std::move(delegate);
}

void TLTasksPanelController::setIcon(const QImage &icon, const TaskHandle &task)
{
    if (QLabel *label = part<QLabel>(task, IconName))
        label->setPixmap(QPixmap::fromImage(icon));
}

void TLTasksPanelController::setQueued(bool queued, const TaskHandle &task)
{
    if (task)
        task->queued = queued;
}

void TLTasksPanelController::setTitle(const QString &title, const TaskHandle &task)
{
    if (QLabel *label = part<QLabel>(task, TitleName))
        label->setText(title);
}

void TLTasksPanelController::setTotalBytes(quint64 totalBytes, const TaskHandle &task)
{
    if (task)
        task->totalBytes = totalBytes;
}

// Not a plain getter: once a second has passed since the last sample it makes a new estimate and
// adds a sample. With the last sample at 100.0, a call at 100.4 returns the kept text, and one at
// 101.2 estimates anew.
QString TLTasksPanelController::timeRemainingStringForTask(const TaskHandle &task)
{
    if (!task || task->indeterminate)
        return QString();
    const double now = platform::Clock::now();
    const double last = task->samples.isEmpty()
                            ? 0.0
                            : task->samples.constLast().toMap().value(QStringLiteral("time")).toDouble();
    if (now - last < 1.0)
        return task->remainingString;
    const double f = task->fraction;
    const double rate = TLProgressPanelController::averageRateWithSamples(task->samples);
    // The share still to do divided by the rate: at fraction 0.25 and a rate of 0.05 per second,
    // 0.75 / 0.05 gives 15 seconds. A zero rate gives 0 instead of a division by zero.
    const double remaining = rate != 0 ? (1 - f) / rate : 0;
    const QString text = TLString::stringWithTimeRemaining(remaining);
    // Appended after the rate was taken, so the present fraction first counts in the next
    // estimate.
    task->samples.append(sample(now, f));
    // Samples are at least a second apart, so 30 of them reach back 29 seconds or more; dropping
    // the oldest lets the rate follow changes in speed.
    if (task->samples.size() > MaxSamples)
        task->samples.removeFirst();
    if (!text.isNull())
        task->remainingString = text;
    return text;
}

void TLTasksPanelController::updatePercentTextForTask(const TaskHandle &task)
{
    if (!task || task->indeterminate)
        return;
    const double f = task->fraction;
    QString text;
    if (task->queued) {
        text = tr("Queued");
    } else if (task->totalBytes) {
        const quint64 total = *task->totalBytes;
        // A negative fraction must not reach the cast to an unsigned number, where it would turn
        // into a huge count.
        const double done = std::max(0.0, f * double(total));
        text = tr("%1 of %2").arg(platform::ByteCountFormatter::stringFromByteCount(quint64(std::llround(done))),
                                  platform::ByteCountFormatter::stringFromByteCount(total));
    } else {
        // Rounds to the nearest whole number and stops at 100: 0.256 reads 26%, and 1.02 reads
        // 100%.
        text = tr("%1% complete").arg(std::min(std::lrint(f * 100), 100L));
    }
    const QString remaining = timeRemainingStringForTask(task);
    if (!remaining.isNull())
        text = QStringLiteral("%1 — %2").arg(text, remaining);
    if (QLabel *status = part<QLabel>(task, StatusName))
        status->setText(text);
}

void TLTasksPanelController::resizeWindowAndRepositionViews()
{
    platform::Window *panel = window();
    const double w = m_taskView->width();
    const double h = m_taskView->height();
    const double n = m_tasks.size();
    const float greatestHeight = float(4 * h);

    const int scrollerWidth = m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollView);
    const Rect currentFrame = panel->frame();
    Rect content = panel->contentRectForFrameRect(currentFrame);
    // Beyond four rows the scroll bar needs room of its own, so the panel widens by it. With rows
    // of 360 by 56, three tasks give 360 by 168, while six give a height of 224 and the extra
    // width.
    content.size.width = n * h > greatestHeight ? w + scrollerWidth : w;
    content.size.height = std::max(std::min(double(greatestHeight), n * h), MinimumContentHeight);
    Rect frame = PinRectToTopLeft(panel->frameRectForContentRect(content), currentFrame);
    frame = TLDocumentController::sharedDocumentController()->nudgeFrame(frame, panel->screen());

    // The viewport and the document view change size one after the other. Until both are done they
    // may not match, and an as-needed scroll bar could appear for a moment.
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel->setFrame(frame, true);
    QWidget *documentView = m_scrollView->widget();
    const int documentHeight = int(std::max(n * h, MinimumContentHeight));
    documentView->resize(documentView->width(), documentHeight);

    // Newest at the bottom: the document view counts rows upwards from its bottom edge, and
    // Qt's y grows downwards.
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        // Walks the list from its end: with three rows of 56 the newest task lands at 168 - 56 =
        // 112 and the oldest at 0.
        TLTaskView *row = m_tasks.at(m_tasks.size() - 1 - i)->view;
        if (!row)
            continue;
        row->move(0, documentHeight - int((i + 1) * row->height()));
        // The separator depends on being the bottom row, so the former bottom row must repaint
        // when a new one takes its place.
        row->update();
    }
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panel->update();
}

bool TLTasksPanelController::windowShouldClose(platform::Window *)
{
    return m_tasks.isEmpty();
}
