#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/WindowDelegate.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QVariantMap>

#include <functional>

// Asks, before an export writes its files, whether the files already at those paths may be
// replaced: the panel lists them by name (with where they are and their icon) and answers 1
// when the person chooses to go on, 0 otherwise. Rows: {"name", "displayPath", "icon"}, in
// file-name order of their names. Made for one run; the list cannot be selected.
// Main thread only.
class TLReplaceFilesPanelController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    static TLReplaceFilesPanelController *replaceFilesPanelController();
    TLReplaceFilesPanelController();
    ~TLReplaceFilesPanelController() override;

    // Runs the panel modally for the paths.
    int runWithPaths(const QStringList &paths);
    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    // Closing the window is cancelling.
    bool windowShouldClose(platform::Window *window) override;

    QList<QVariantMap> rows() const { return m_rows; }
    QLabel *informativeText() const;
    QTreeWidget *tableView() const;

    // Tests answer the panel through this instead of a modal run: it gets the controller with
    // its rows in place and answers the run's code.
    using PanelRunner = std::function<int(TLReplaceFilesPanelController *)>;
    static void setPanelRunner(PanelRunner runner);

protected:
    void loadWindow() override;

private:
    QList<QVariantMap> m_rows;
    QString m_informativeFormat;
    QPointer<QLabel> m_informativeText;
    QPointer<QTreeWidget> m_tableView;
};
