#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Tessellaray/Source/Core/TLTaskView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class TLTaskDelegate;

namespace platform {
class InhibitorLock;
}

// The shared, non-modal panel of long work done by companion processes (movie exports): one
// row per task with an icon, a title, a progress bar, a status text and a cancel button. While
// any task exists, a logind inhibitor lock holds off system sleep. The quit question asks
// hasActiveTasks() and shows the panel.
//
// Progress is a fraction from 0 to 1; samples {"time", "percent"} are timed by
// platform::Clock. Main thread only: owners that learn of progress on other threads pass it to
// the main thread first.
class TLTasksPanelController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    // A task, the handle its owner passes back for every change.
    struct Task
    {
        QPointer<TLTaskView> view;
        QPointer<QProgressBar> progressBar;
        bool indeterminate = false;
        // The bar's value.
        double fraction = 0;
        // At most 30 {"time", "percent"} samples, for the rate estimate.
        QVariantList samples;
        // Waits for another task to finish.
        bool queued = false;
        // The sleep lock held for the task; null when none could be taken.
        std::unique_ptr<platform::InhibitorLock> activityToken;
        // Told when the user cancels; the task keeps it alive.
        std::shared_ptr<TLTaskDelegate> delegate;
        // The expected size of the output: the status counts bytes.
        std::optional<quint64> totalBytes;
        bool cancelled = false;
        // The last time-remaining text, shown until the next estimate.
        QString remainingString;
    };
    using TaskHandle = std::shared_ptr<Task>;

    static TLTasksPanelController *sharedInstance();
    // True when the shared panel exists and holds a task; never makes the panel.
    static bool hasActiveTasks();

    explicit TLTasksPanelController(QObject *parent = nullptr);
    ~TLTasksPanelController() override;

    // Adds a row and shows the panel at once (the threshold is not used). A null icon shows the
    // program's task picture.
    TaskHandle addTaskWithTitle(const QString &title, const QImage &icon, bool indeterminate, double threshold,
                                bool queued);
    // Removes the row; the panel closes with its last one. A null task only lays out again.
    void removeTask(const TaskHandle &task);
    // The action of a row's cancel button (the sender): marks its task cancelled and tells
    // its delegate. The row stays until its owner removes the task.
    void cancelTask(QObject *sender);
    // Updates the row; true once the user has cancelled the task.
    bool idleWithPercentCompleted(double fraction, const TaskHandle &task);

    void setDelegate(std::shared_ptr<TLTaskDelegate> delegate, const TaskHandle &task);
    void setIcon(const QImage &icon, const TaskHandle &task);
    // The status text follows at the next progress update.
    void setQueued(bool queued, const TaskHandle &task);
    void setTitle(const QString &title, const TaskHandle &task);
    void setTotalBytes(quint64 totalBytes, const TaskHandle &task);

    // Null while there is no trustworthy estimate; estimates at most once a second.
    QString timeRemainingStringForTask(const TaskHandle &task);
    void updatePercentTextForTask(const TaskHandle &task);
    // At most four rows show; more scroll. The top-left corner stays where it was.
    void resizeWindowAndRepositionViews();

    // The user cannot close the panel while tasks run.
    bool windowShouldClose(platform::Window *window) override;

    // The prototype row: its size sets the row height and the panel's width.
    TLTaskView *taskView() const { return m_taskView.get(); }
    QScrollArea *scrollView() const { return m_scrollView; }
    QList<TaskHandle> tasks() const { return m_tasks; }

private:
    void awakeFromNib();
    TaskHandle taskWithView(const QWidget *view) const;

    std::unique_ptr<TLTaskView> m_taskView;
    QPointer<QScrollArea> m_scrollView;
    QList<TaskHandle> m_tasks;
};

// Told by the tasks panel when the user cancels one of its tasks.
class TLTaskDelegate
{
public:
    virtual ~TLTaskDelegate();
    virtual void cancelTask(const TLTasksPanelController::TaskHandle &task) = 0;
};
