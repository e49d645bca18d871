#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Tessellaray/Source/BrowserTools/TLFolderRows.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TLBrowseFoldersViewController;

namespace platform {
class Menu;
class MenuItem;
class Notification;
class OperationQueue;
}

// The panel in which the person assembles a folder slideshow: the folders to show (each with
// a live count of what it holds), a history of folders used lately, which files qualify
// (types, labels, minimum rating, nested folders, order), the time between items, the play
// mode (a timed show may put the computer to sleep at its end), the transition and the
// soundtrack. It edits a copy of the stored "SlideshowOptions"; OK stores it and starts the
// show, Cancel stores nothing.
//
// Folder rows: {"bookmark", "path", "name", "icon", "details" ("" until the count arrives),
// "displayPath" (likewise)}, kept in the Finder's order of their names. A folder listed twice
// gets two rows. Folders move between the table and the history: removed rows go to the front
// of the history, added rows leave it, and a panel opened with given folders pushes the stored
// folder list into it. The history holds at most historyLimit folder bookmarks, newest first.
//
// The action menu holds the play modes ("setPlayMode:", tag -1 timed, 0 loop, 1 once), the
// transitions ("setTransitionType:", tag -1 random, 0 none, 1 to 6), the soundtrack choices
// ("setSoundtrackStatus:", tag -1 none, then the first soundtrackMenuLimit files) and the
// item that adds a soundtrack file; the history menu holds the folders and "Clear History".
//
// A controller serves one run and deletes itself afterwards. Main thread only; the counts come
// from operations on the panel's own queue, cancelled when the panel closes.
class TLStartSlideshowPanelController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    static constexpr int historyLimit = 10;
    static constexpr int soundtrackMenuLimit = 3;
    // The panel's frame is kept under this name.
    static const QString frameName; // "StartSlideshowPanel"

    // What the timer panel is seeded with and hands back.
    struct TimerChoice
    {
        qint32 hours = 0;
        qint32 minutes = 0;
        bool sleep = false;
    };
    // Runs the timer panel modally on the choice; true when the person confirmed it.
    using TimerPanelRunner = std::function<bool(TimerChoice &choice)>;
    // Where the timed play mode gets its time from: the timer panel, unless tests give another
    // (an empty runner brings the timer panel back).
    static void setTimerPanelRunner(TimerPanelRunner runner);

    static TLStartSlideshowPanelController *startSlideshowPanelController();
    TLStartSlideshowPanelController();
    ~TLStartSlideshowPanelController() override;

    // Runs the panel application-modally on the folders (the stored folder list when there are
    // none) and, on OK, stores the options and starts the show. Returns when the panel has
    // ended; the controller deletes itself later.
    void runWithFolders(const QStringList &folders);

    // Folder rows.
    void addFolders(QObject *sender);
    void removeFolders(QObject *sender);
    // Completes and adds rows given with a bookmark and/or a path; a row for which no bookmark
    // or path can be had is left out. The added folders leave the history.
    void addItems(const QList<TLFolderRows::Row> &items);
    void openTypesOperationDidEnd(const platform::Notification &notification);
    // Drops of file lists: refused onto a row and without a folder; each existing folder
    // becomes a row, files are left out.
    bool validateDrop(const QMimeData *data, bool ontoRow) const;
    bool acceptDrop(const QMimeData *data);

    // History.
    void addFromHistory(QObject *sender);
    void addToHistory(const QList<QByteArray> &bookmarks);
    void removeFromHistory(const QList<QByteArray> &bookmarks);
    void clearHistory(QObject *sender);
    void populateHistoryMenu();

    // Play mode, transition and soundtrack, from the sender item's tag.
    void setPlayMode(QObject *sender);
    void setTransitionType(QObject *sender);
    void setSoundtrackStatus(QObject *sender);
    void addSoundtrackFile(QObject *sender);
    void populateSoundtrackMenu();
    bool validateMenuItem(platform::MenuItem *item) override;

    // Opens the slideshow page of the help.
    void help(QObject *sender);
    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    bool windowShouldClose(platform::Window *window) override;

    bool sleepAfter() const { return m_sleepAfter; }
    void setSleepAfter(bool sleep) { m_sleepAfter = sleep; }
    const QList<TLFolderRows::Row> &rows() const { return m_rows; }
    const QList<QByteArray> &history() const { return m_history; }
    const QVariantMap &options() const { return m_options; }

    // The controls; the window is loaded first.
    QTableWidget *itemTable() const;
    TLBrowseFoldersViewController *filtersView() const;
    QSpinBox *timeBetweenItemsField() const;
    platform::Menu *actionMenu() const;
    platform::Menu *historyMenu() const;
    QToolButton *actionPopUp() const;
    QToolButton *historyPopUp() const;

protected:
    void loadWindow() override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildActionMenu();
    void reloadTable();
    void loadOptions();
    void panelDidEnd(int code);
    void startSlideshow(const std::optional<platform::Screen> &screen);
    QStringList rowPaths() const;
    platform::MenuItem *addMenuItem(platform::Menu *menu, const QString &title, const QString &action, int tag);

    enum class Run { None, Modal, Ending };

    bool m_sleepAfter = false;
    QList<TLFolderRows::Row> m_rows;
    QList<QByteArray> m_history;
    QVariantMap m_options;
    std::unique_ptr<platform::OperationQueue> m_queue;
    QPointer<QTableWidget> m_itemTable;
    QPointer<TLBrowseFoldersViewController> m_filtersView;
    QPointer<QSpinBox> m_timeBetweenItems;
    QPointer<QToolButton> m_actionPopUp;
    QPointer<QToolButton> m_historyPopUp;
    QPointer<platform::Menu> m_actionMenu;
    QPointer<platform::Menu> m_historyMenu;
    QPointer<platform::MenuItem> m_clearHistoryItem;
    Run m_run = Run::None;
};
