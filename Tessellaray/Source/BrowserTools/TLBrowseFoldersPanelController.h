#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/WindowDelegate.h"

#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLFolderRows.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMimeData;

namespace platform {
class Notification;
class OperationQueue;
}

// The road from folders to a browser: lists the folders to walk, each with a live count of
// what it holds, lets the person choose which files qualify and how the walk goes (the
// controls of TLBrowseFoldersViewController), then walks the folders and makes a new untitled
// browser of the files, or inserts them into a given browser at an index of its order.
//
// Folder rows: {"path", "name", "details" ("" until its count arrives), "displayPath" (set with
// the count), "icon" (the folder's icon, or missingItemIcon() when nothing is there)}, kept in
// file-name order of their names.
//
// A controller serves one run and deletes itself once the run has ended (or was refused). Only
// one modal panel runs, or walks, at a time: another run asked for meanwhile (a second
// launch's browse request, say) is refused with a beep, as it is while any other modal window
// is up. Main thread only; the
// counts come from operations on the panel's own queue, which is cancelled when the panel
// closes.
class TLBrowseFoldersPanelController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    static TLBrowseFoldersPanelController *browseFoldersPanelController();
    TLBrowseFoldersPanelController();
    ~TLBrowseFoldersPanelController() override;

    // Whether a modal panel is running, or a panel is walking, now.
    static bool isBusy();
    static QIcon missingItemIcon();

    // Shows the panel (application-modal; returns when it has ended) and processes the choice
    // on OK; the walked files are delivered later, when the walk reports back.
    void runWithFolders(const QStringList &folders, const QStringList &files);
    // With a browser window: runs as a sheet on it and returns at once; the walked files go
    // into that browser at the index of its order.
    void runWithFolders(const QStringList &folders, const QStringList &files, platform::WindowController *browser,
                        qint32 index);
    // Stores the options and starts the walk of the rows' folders (with the extra files mixed
    // in) on a worker. When it reports back, hands the result to the destination browser (if
    // it is still there) or to a new one, then to `delivered`. The controller counts as busy
    // until then; nothing is delivered once it has been destroyed.
    using Delivered = std::function<void(const QList<QVariantMap> &files)>;
    void processFoldersAndFiles(const QStringList &files, Delivered delivered = {});

    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    bool windowShouldClose(platform::Window *window) override;

    // Without a destination browser, or with an unsorted one.
    bool allowsSorting() const;
    void syncOpenTypesPopup();
    void openTypesOperationDidEnd(const platform::Notification &notification);
    // The Delete key: removes the selected rows; beeps with none selected.
    void deleteSelectedRows();

    // Drops of file lists: accepted when they hold an existing folder; each existing folder
    // becomes a row (also when it is listed already), everything else is left out.
    bool validateDrop(const QMimeData *data) const;
    bool acceptDrop(const QMimeData *data);

    QList<TLFolderRows::Row> rows() const { return m_rows; }
    QVariantMap options() const;
    qint32 destinationIndex() const { return m_destinationIndex; }
    platform::WindowController *destinationBrowser() const { return m_destinationBrowser; }
    // The height the window has with 3 rows or fewer; each further row up to 10 adds one.
    int loadedWindowHeight() const { return m_loadedHeight; }

    // The controls; the window is loaded first.
    QTableWidget *tableView() const;
    TLBrowseFoldersViewController *optionsView() const;
    QComboBox *typesPopUp() const;
    platform::SegmentedControl *labelControl() const;
    QComboBox *minimumRatingPopUp() const;
    QCheckBox *nestedFoldersButton() const;
    QComboBox *sortingPopUp() const;

protected:
    void loadWindow() override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void begin(const QStringList &folders, platform::WindowController *browser, qint32 index);
    void addFolderRow(const QString &path);
    void reloadTable();
    void sizeWindowForRows();
    void panelDidEnd(int code, const QStringList &files);
    void deliver(const QList<QVariantMap> &files);
    void setWalking(bool walking);

    enum class Run { None, Modal, Sheet, Ending };

    qint32 m_destinationIndex = 0;
    QPointer<platform::WindowController> m_destinationBrowser;
    // A destination was given: its files never go to a new browser, even when it has closed.
    bool m_hasDestination = false;
    bool m_walking = false;
    QPointer<QTableWidget> m_tableView;
    QPointer<TLBrowseFoldersViewController> m_optionsView;
    QList<TLFolderRows::Row> m_rows;
    std::unique_ptr<platform::OperationQueue> m_queue;
    QStringList m_mixInFiles;
    Run m_run = Run::None;
    int m_loadedHeight = 0;
};
