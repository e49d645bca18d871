/*
 * Runs a modal panel that gathers folders and play options, stores them in the preferences and
 * starts a show with them. runWithFolders loads the stored options, fills rows and menus and waits
 * in the modal loop; ok and cancel only stop that loop, and panelDidEnd does the rest. The time
 * field and the play options menu write to m_options at once, while the filter controls keep their
 * values until startSlideshow collects them. Adding or removing rows moves bookmarks between
 * m_rows and m_history. The controller deletes itself after a run, so callers must not keep it.
 */
#include "Tessellaray/Source/Slideshow/TLStartSlideshowPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLFolderRows.h"
#include "Tessellaray/Source/Commands/TLOpenTypesOperation.h"
#include "Tessellaray/Source/Core/TLDefaultButtonKeys.h"
#include "Tessellaray/Source/Core/TLHelpBook.h"
#include "Tessellaray/Source/Core/TLModalState.h"
#include "Tessellaray/Source/Core/TLPanelButtons.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowTimerPanelController.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The filter's keys, which the filter controls hold while the panel runs. Made on first use:
// as a list at namespace scope it could be made before the keys themselves, which live in
// another file, and hold four empty names; the panel would then start every show with the
// stored filter instead of the chosen one.
const QStringList &filterKeys()
{
    static const QStringList keys = {TLSlideshowOptions::typesKey, TLSlideshowOptions::labelsKey,
                                     TLSlideshowOptions::minimumRatingKey, TLSlideshowOptions::filteredTypesKey};
    return keys;
}

const QString SetPlayModeAction = QStringLiteral("setPlayMode:");
const QString SetTransitionTypeAction = QStringLiteral("setTransitionType:");
const QString SetSoundtrackStatusAction = QStringLiteral("setSoundtrackStatus:");
const QString AddSoundtrackFileAction = QStringLiteral("addSoundtrackFile:");
const QString AddFromHistoryAction = QStringLiteral("addFromHistory:");
const QString ClearHistoryAction = QStringLiteral("clearHistory:");

// The help page that tells about slideshows.
const QString HelpAnchor = QStringLiteral("slideshows");

// The timer panel itself, seeded with the choice and read back on OK.
bool runTimerPanel(TLStartSlideshowPanelController::TimerChoice &choice)
{
    const std::unique_ptr<TLSlideshowTimerPanelController> timer(
        TLSlideshowTimerPanelController::slideshowTimerPanelController());
    timer->setHours(choice.hours);
    timer->setMinutes(choice.minutes);
    timer->setSleep(choice.sleep);
    // If the timer panel is not confirmed, the choice stays as it came in, since the fields are
    // read back only after run() has returned true.
    if (!timer->run())
        return false;
    choice.hours = timer->hours();
    choice.minutes = timer->minutes();
    choice.sleep = timer->sleep();
    return true;
}

// One runner serves the whole process. It is a static inside the function, so it exists by the
// first use, and it is returned by reference so that setTimerPanelRunner can replace it.
TLStartSlideshowPanelController::TimerPanelRunner &timerPanelRunner()
{
    static TLStartSlideshowPanelController::TimerPanelRunner runner = runTimerPanel;
    return runner;
}

// Turns a stored list back into bookmarks. Entries that are empty, or that give no bytes, are
// dropped, and an unset value gives an empty list, so callers need no check of their own.
QList<QByteArray> bookmarksOf(const QVariant &value)
{
    QList<QByteArray> bookmarks;
    for (const QVariant &entry : value.toList()) {
        if (!entry.toByteArray().isEmpty())
            bookmarks.append(entry.toByteArray());
    }
    return bookmarks;
}

QVariantList variantList(const QList<QByteArray> &bookmarks)
{
    QVariantList list;
    for (const QByteArray &bookmark : bookmarks)
        list.append(bookmark);
    return list;
}

QIcon missingItemIcon()
{
    static const QIcon icon(QStringLiteral(":/MissingItem.svg"));
    return icon;
}

// A sender that is not a menu item gives 0, which is a real choice for the callers: no transition
// in setTransitionType, the first file in setSoundtrackStatus.
int tagOf(QObject *sender)
{
    const auto *item = qobject_cast<platform::MenuItem *>(sender);
    return item ? item->tag() : 0;
}

// Hours and minutes of a play time; minutes rounded down for the timer panel, up for titles.
qint32 hoursOf(double playTime)
{
    return qint32(std::floor(playTime / 3600));
}

} // namespace

const QString TLStartSlideshowPanelController::frameName = QStringLiteral("StartSlideshowPanel");

// Passing an empty runner brings the real timer panel back. The change holds for every controller
// in the process, not just for one.
void TLStartSlideshowPanelController::setTimerPanelRunner(TimerPanelRunner runner)
{
    timerPanelRunner() = runner ? std::move(runner) : TimerPanelRunner(runTimerPanel);
}

// The new controller looks after its own end: panelDidEnd calls deleteLater after a run, and
// runWithFolders does so when it refuses the first run. One that is never run has to be deleted by
// the caller.
TLStartSlideshowPanelController *TLStartSlideshowPanelController::startSlideshowPanelController()
{
    return new TLStartSlideshowPanelController;
}

TLStartSlideshowPanelController::TLStartSlideshowPanelController()
    : m_queue(std::make_unique<platform::OperationQueue>())
{
    // Menu items carry an action name and this object as target; these handlers turn the name into
    // a call. The items built further down use the same constants, and the names must stay equal
    // on both sides or a choice would do nothing.
    addActionHandler(SetPlayModeAction, [this](QObject *sender) { setPlayMode(sender); });
    addActionHandler(SetTransitionTypeAction, [this](QObject *sender) { setTransitionType(sender); });
    addActionHandler(SetSoundtrackStatusAction, [this](QObject *sender) { setSoundtrackStatus(sender); });
    addActionHandler(AddSoundtrackFileAction, [this](QObject *sender) { addSoundtrackFile(sender); });
    addActionHandler(AddFromHistoryAction, [this](QObject *sender) { addFromHistory(sender); });
    addActionHandler(ClearHistoryAction, [this](QObject *sender) { clearHistory(sender); });
}

TLStartSlideshowPanelController::~TLStartSlideshowPanelController()
{
    // The observer added in runWithFolders calls back into this object, so it goes before the
    // queue is waited for; a count that ends during that wait must not reach a controller being
    // destroyed.
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // The queue waits for the counts still running before this goes.
    m_queue.reset();
}

// MARK: Window

platform::MenuItem *TLStartSlideshowPanelController::addMenuItem(platform::Menu *menu, const QString &title,
                                                                 const QString &action, int tag)
{
    // For the mode, transition and soundtrack choices the tag is the option value itself: the
    // handlers store it, and validateMenuItem compares it with the stored value to set the check
    // mark.
    auto *item = new platform::MenuItem(title, action, menu);
    item->setTag(tag);
    item->setTarget(this);
    menu->addItem(item);
    return item;
}

void TLStartSlideshowPanelController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(frameName);
    panel->setTitle(tr("Start Slideshow"));
    panel->setExcludedFromWindowsMenu(true);
    // As delegate, this controller is asked through windowShouldClose when the user closes the
    // panel, which turns closing into a cancel.
    panel->setDelegate(this);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);

    m_itemTable = TLFolderRows::makeTable(content, this);
    m_itemTable->setObjectName(QStringLiteral("itemTable"));
    m_itemTable->setIconSize(QSize(32, 32));
    m_itemTable->setMinimumSize(480, 160);
    layout->addWidget(m_itemTable);

    // Under the table: add, remove, the history and the action menu.
    auto *tableButtons = new QHBoxLayout;
    auto *add = new QToolButton(content);
    add->setObjectName(QStringLiteral("addButton"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(tr("Add folders"));
    connect(add, &QToolButton::clicked, this, [this] { addFolders(this); });
    auto *remove = new QToolButton(content);
    remove->setObjectName(QStringLiteral("removeButton"));
    remove->setText(QStringLiteral("\u2212"));
    remove->setToolTip(tr("Remove the selected folders"));
    connect(remove, &QToolButton::clicked, this, [this] { removeFolders(this); });

    m_historyMenu = new platform::Menu(tr("Recent Folders"), content);
    m_clearHistoryItem = new platform::MenuItem(tr("Clear History"), ClearHistoryAction, this);
    m_clearHistoryItem->setTarget(this);
    m_historyMenu->addItem(m_clearHistoryItem);
    m_historyPopUp = new QToolButton(content);
    m_historyPopUp->setObjectName(QStringLiteral("historyPopUp"));
    m_historyPopUp->setText(tr("Recent Folders"));
    m_historyPopUp->setPopupMode(QToolButton::InstantPopup);
    m_historyPopUp->setMenu(m_historyMenu);

    m_actionMenu = new platform::Menu(tr("Options"), content);
    buildActionMenu();
    m_actionPopUp = new QToolButton(content);
    m_actionPopUp->setObjectName(QStringLiteral("actionPopUp"));
    m_actionPopUp->setText(tr("Play Options"));
    m_actionPopUp->setPopupMode(QToolButton::InstantPopup);
    m_actionPopUp->setMenu(m_actionMenu);

    tableButtons->addWidget(add);
    tableButtons->addWidget(remove);
    tableButtons->addWidget(m_historyPopUp);
    tableButtons->addStretch(1);
    tableButtons->addWidget(m_actionPopUp);
    layout->addLayout(tableButtons);

    // The filter (types, labels, minimum rating, nested folders, order); its custom types are
    // those of pictures and videos.
    m_filtersView = new TLBrowseFoldersViewController(6, content);
    m_filtersView->setObjectName(QStringLiteral("filtersView"));
    // Folders have no order of their own to offer.
    if (QComboBox *sorting = m_filtersView->sortingPopUp()) {
        const int unsorted = sorting->findData(TLSlideshowOptions::unsorted);
        // findData gives -1 if the order is not on offer, and then there is nothing to remove.
        if (unsorted >= 0)
            sorting->removeItem(unsorted);
    }
    layout->addWidget(m_filtersView);

    auto *timing = new QHBoxLayout;
    m_timeBetweenItems = new QSpinBox(content);
    m_timeBetweenItems->setObjectName(QStringLiteral("timeBetweenItemsField"));
    m_timeBetweenItems->setRange(0, 60);
    m_timeBetweenItems->setSuffix(tr(" s"));
    timing->addWidget(new QLabel(tr("Time between items:"), content));
    timing->addWidget(m_timeBetweenItems);
    timing->addStretch(1);
    layout->addLayout(timing);
    // Keeps m_options up to date while the user edits, so startSlideshow does not have to read
    // this field.
    connect(m_timeBetweenItems, &QSpinBox::valueChanged, this,
            [this](int seconds) { m_options.insert(TLSlideshowOptions::timeBetweenItemsKey, seconds); });

    QDialogButtonBox *buttons = TLPanelButtons::okCancel(
        this, [this] { ok(this); }, [this] { cancel(this); }, QDialogButtonBox::Help, content);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Start"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("help"));
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { help(this); });
    TLDefaultButtonKeys::install(panel, buttons);
    layout->addWidget(buttons);

    panel->setCentralWidget(content);
    panel->adjustSize();
    setWindow(panel);

    // The frame of the last run, or centred.
    const QByteArray frame =
        TLPreferences::objectForKey(QStringLiteral("NSWindow Frame ") + frameName).toByteArray();
    // A stored frame that is missing or cannot be restored leads to centring on the panel's own
    // screen, or on the first screen if the panel reports none. Without any screen the panel keeps
    // the frame it has.
    if (frame.isEmpty() || !panel->restoreGeometry(frame)) {
        std::optional<platform::Screen> screen = panel->screen();
        if (!screen && !platform::Screen::screens().isEmpty())
            screen = platform::Screen::screens().first();
        if (screen)
            panel->setFrame(CenterRect(panel->frame(), screen->visibleFrame()), true);
    }
}

// Builds three groups, each below a disabled heading. The numbers passed are option values: 0 is
// no transition, 1 up to transitionTypeCount are the named ones, and -1 is no soundtrack. The
// soundtrack files are not added here; populateSoundtrackMenu puts them below the item tagged -1,
// so that item has to stay in the menu.
void TLStartSlideshowPanelController::buildActionMenu()
{
    platform::Menu *menu = m_actionMenu;
    auto heading = [menu](const QString &title) {
        auto *item = new platform::MenuItem(title, QString(), menu);
        item->setEnabled(false);
        menu->addItem(item);
    };
    heading(tr("Play Mode"));
    addMenuItem(menu, tr("Loop"), SetPlayModeAction, TLSlideshowOptions::playLoop);
    addMenuItem(menu, tr("Play Once"), SetPlayModeAction, TLSlideshowOptions::playOnce);
    // The title starts out for zero seconds; validateMenuItem replaces it with one for the play
    // time in m_options.
    addMenuItem(menu, TLSlideshowTimerPanelController::timedPlayTitle(0, false), SetPlayModeAction,
                TLSlideshowOptions::playForTime);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    heading(tr("Transition"));
    addMenuItem(menu, tr("Random"), SetTransitionTypeAction, TLSlideshowOptions::randomTransition);
    addMenuItem(menu, tr("None"), SetTransitionTypeAction, 0);
    for (int type = 1; type <= TLSlideshowOptions::transitionTypeCount; ++type)
        addMenuItem(menu, TLSlideshowOptions::transitionTitle(type), SetTransitionTypeAction, type);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    heading(tr("Soundtrack"));
    addMenuItem(menu, tr("No Soundtrack"), SetSoundtrackStatusAction, -1);
    addMenuItem(menu, tr("Add Soundtrack File…"), AddSoundtrackFileAction, 0);
}

QTableWidget *TLStartSlideshowPanelController::itemTable() const
{
    // Calling window() first makes sure that loadWindow has run and the member is set. The other
    // accessors below do the same, so they can be used before the panel has been shown.
    window();
    return m_itemTable;
}

TLBrowseFoldersViewController *TLStartSlideshowPanelController::filtersView() const
{
    window();
    return m_filtersView;
}

QSpinBox *TLStartSlideshowPanelController::timeBetweenItemsField() const
{
    window();
    return m_timeBetweenItems;
}

platform::Menu *TLStartSlideshowPanelController::actionMenu() const
{
    window();
    return m_actionMenu;
}

platform::Menu *TLStartSlideshowPanelController::historyMenu() const
{
    window();
    return m_historyMenu;
}

QToolButton *TLStartSlideshowPanelController::actionPopUp() const
{
    window();
    return m_actionPopUp;
}

QToolButton *TLStartSlideshowPanelController::historyPopUp() const
{
    window();
    return m_historyPopUp;
}

// MARK: Running

void TLStartSlideshowPanelController::loadOptions()
{
    // Values the controls cannot show would be applied unseen, so they are brought into the
    // panel's ranges first.
    m_options = TLSlideshowOptions::panelOptions(TLPreferences::objectForKey(SlideshowOptions).toMap());
    // From here on the filter controls hold the filter, and m_options keeps the loaded one until
    // startSlideshow copies the controls back.
    m_filtersView->setOptionsWithPersistentOptions(m_options);
    // Without the blocker, setValue would fire valueChanged and write the value just read straight
    // back into m_options.
    const QSignalBlocker quiet(m_timeBetweenItems.data());
    m_timeBetweenItems->setValue(m_options.value(TLSlideshowOptions::timeBetweenItemsKey).toInt());
}

void TLStartSlideshowPanelController::runWithFolders(const QStringList &folders)
{
    // A panel asked for while another modal window is up would start inside it.
    if (m_run != Run::None || TLModalState::isModal()) {
        QApplication::beep();
        // A controller that never ran will not get to panelDidEnd, so it is deleted here. One that
        // is already running is left alone, as its own run will delete it.
        if (m_run == Run::None)
            deleteLater();
        return;
    }
    // loadOptions uses the controls directly, so the window has to be loaded before it is called.
    window();
    loadOptions();
    // The observer is in place before addItems queues the first counts, so a count that finishes
    // quickly is not missed.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLOpenTypesOperation::didEndNotification, nullptr,
        [this](const platform::Notification &notification) { openTypesOperationDidEnd(notification); });
    // The history has to be read before the rows are added, because addItems takes the added
    // folders out of it.
    m_history = bookmarksOf(m_options.value(TLSlideshowOptions::historyKey));

    QList<TLFolderRows::Row> items;
    // Folders passed in replace those of the last show, which move to the front of the history;
    // with none passed in, the last show's folders come back as rows. For example, with A and B
    // stored and B passed in, the history first gets A and B, then addItems takes B out again,
    // which leaves B as a row and A as a recent folder.
    if (!folders.isEmpty()) {
        addToHistory(bookmarksOf(m_options.value(TLSlideshowOptions::folderBookmarksKey)));
        for (const QString &folder : folders)
            items.append({.path = folder});
    } else {
        for (const QByteArray &bookmark :
             bookmarksOf(m_options.value(TLSlideshowOptions::folderBookmarksKey)))
            items.append({.bookmark = bookmark});
    }
    addItems(items);
    populateHistoryMenu();
    populateSoundtrackMenu();

    // Set before the loop starts, since ok and cancel do nothing in any other state. The call
    // below returns when one of them stops the loop, with 1 from ok and 0 from cancel.
    m_run = Run::Modal;
    const int code = platform::Application::runModalPanel(window());
    panelDidEnd(code);
}

void TLStartSlideshowPanelController::panelDidEnd(int code)
{
    platform::Window *panel = window();
    // The show goes on the screen the panel was on.
    const std::optional<platform::Screen> screen = panel->screen();
    // The frame is stored after a cancel too, so the panel comes back where it was last left.
    TLPreferences::setObject(panel->saveGeometry(), QStringLiteral("NSWindow Frame ") + frameName);
    panel->orderOut();
    // The counts only fill in the table, which is now off screen. Cancelling them and dropping the
    // observer keeps late results away from the rows while the show is being started.
    m_queue->cancelAllOperations();
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    // m_run stays off None until the work below is done, so a call of runWithFolders on this
    // controller from within startSlideshow is refused instead of starting a second run.
    m_run = Run::Ending;
    // Any code other than 1 drops the choices: only startSlideshow writes m_options to the
    // preferences, so after a cancel the stored options are what they were.
    if (code == 1)
        startSlideshow(screen);
    // This empties only the list in memory. If a show was started, startSlideshow has already
    // stored the history, so this must not move above it.
    clearHistory(this);
    m_run = Run::None;
    // Deletion waits for the event loop because runWithFolders, which called this method, is still
    // on the stack.
    deleteLater();
}

void TLStartSlideshowPanelController::startSlideshow(const std::optional<platform::Screen> &screen)
{
    // The filter controls hold the filter, the order and the nested-folders switch.
    const QVariantMap chosen = m_filtersView->persistentOptions();
    // A filter key that the controls leave out keeps the value already in m_options, while the
    // order and the nested-folders switch below are written in any case.
    for (const QString &key : filterKeys()) {
        if (chosen.contains(key))
            m_options.insert(key, chosen.value(key));
    }
    m_options.insert(TLSlideshowOptions::sortingKey, chosen.value(TLSlideshowOptions::sortingKey));
    m_options.insert(TLSlideshowOptions::openNestedFoldersKey,
                     chosen.value(TLSlideshowOptions::openNestedFoldersKey));
    // Rows are stored as bookmarks, in row order, and the next runWithFolders without folders
    // turns them back into rows. The show itself is given the paths.
    QList<QByteArray> folders;
    for (const TLFolderRows::Row &row : std::as_const(m_rows))
        folders.append(row.bookmark);
    m_options.insert(TLSlideshowOptions::folderBookmarksKey, variantList(folders));
    m_options.insert(TLSlideshowOptions::historyKey, variantList(m_history));
    TLPreferences::setObject(m_options, SlideshowOptions);

    // The show starts once its folders have been walked; what it cannot start with is logged
    // with the walk's own notes.
    TLSlideshow *show = TLSlideshow::runSlideshowWithFolders(rowPaths(), screen, m_options);
    // The sleep choice is not part of m_options. It lives in this controller and is handed to the
    // show directly, so it is not stored with the other options.
    if (show && m_sleepAfter)
        show->setSleepAfter(true);
}

// Includes the rows whose folder was not found, since addItems keeps those as well.
QStringList TLStartSlideshowPanelController::rowPaths() const
{
    QStringList paths;
    for (const TLFolderRows::Row &row : m_rows)
        paths.append(row.path);
    return paths;
}

// Only the first ok or cancel counts. It moves m_run to Ending, so a second click before the modal
// loop has returned finds the state changed and does not call stopModalWithCode again. cancel
// keeps the same rule and differs only in the code.
void TLStartSlideshowPanelController::ok(QObject *)
{
    if (m_run != Run::Modal)
        return;
    m_run = Run::Ending;
    platform::Application::shared()->stopModalWithCode(1);
}

void TLStartSlideshowPanelController::cancel(QObject *)
{
    if (m_run != Run::Modal)
        return;
    m_run = Run::Ending;
    platform::Application::shared()->stopModalWithCode(0);
}

// The answer is false because panelDidEnd takes the panel off the screen itself, after reading its
// screen and geometry.
bool TLStartSlideshowPanelController::windowShouldClose(platform::Window *)
{
    cancel(this);
    return false;
}

void TLStartSlideshowPanelController::help(QObject *)
{
    if (!TLHelpBook::openAnchor(HelpAnchor))
        QApplication::beep();
}

// MARK: Folder rows

void TLStartSlideshowPanelController::addFolders(QObject *)
{
    auto openPanel = std::make_shared<platform::OpenPanel>();
    openPanel->canChooseFiles = false;
    openPanel->canChooseDirectories = true;
    openPanel->allowsMultipleSelection = true;
    openPanel->prompt = tr("Choose");
    QPointer<TLStartSlideshowPanelController> self(this);
    // The callback holds the open panel through the shared pointer, so the panel lives as long as
    // the callback does. The QPointer becomes null if the controller is deleted first, and the
    // answer is then ignored.
    openPanel->beginSheetModalForWindow(window(), [self, openPanel](int response) {
        if (!self || response != platform::SavePanel::OK)
            return;
        QList<TLFolderRows::Row> items;
        for (const QString &path : openPanel->paths())
            items.append({.path = path});
        self->addItems(items);
    });
}

void TLStartSlideshowPanelController::removeFolders(QObject *)
{
    if (!m_itemTable)
        return;
    QList<int> selected;
    for (const QModelIndex &index : m_itemTable->selectionModel()->selectedRows()) {
        if (index.row() < m_rows.size())
            selected.append(index.row());
    }
    // Sorted upwards so that the history receives the folders in table order, then removed from
    // the highest row down so that the remaining indexes stay right. With rows 1 and 3 selected, 3
    // goes first; taking out 1 first would move the old row 3 to 2.
    std::sort(selected.begin(), selected.end());
    QList<QByteArray> removed;
    for (const int row : std::as_const(selected))
        removed.append(m_rows.at(row).bookmark);
    // The bookmarks are collected and handed over while the rows still exist, as the row is where
    // they are kept.
    addToHistory(removed);
    for (auto row = selected.crbegin(); row != selected.crend(); ++row)
        m_rows.removeAt(*row);
    m_itemTable->clearSelection();
    reloadTable();
}

// Folders from the last show, the open panel, a drop and the history all enter here. An item needs
// only a bookmark or a path, and the missing half is worked out; if both are given, the path is
// taken from the bookmark. An item for which either half stays empty is skipped without a message,
// and the rest are still added.
void TLStartSlideshowPanelController::addItems(const QList<TLFolderRows::Row> &items)
{
    window();
    QList<QByteArray> added;
    for (const TLFolderRows::Row &item : items) {
        QByteArray bookmark = item.bookmark;
        QString path = item.path;
        if (!bookmark.isEmpty())
            path = TLBookmark::resolvedOrStoredBookmarkPath(bookmark);
        else if (!path.isEmpty())
            bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
        if (path.isEmpty() || bookmark.isEmpty())
            continue;
        const QFileInfo info(path);
        // A folder that is not there, or a path that is no folder, still gets a row and is only
        // marked by its icon.
        const bool exists = info.isDir();
        // fileName() is empty for the root folder and for a path ending in a slash, so the whole
        // path is shown instead of a blank name.
        const QString name = info.fileName().isEmpty() ? path : info.fileName();
        TLFolderRows::insertRow(m_rows, {.path = path,
                                         .bookmark = bookmark,
                                         .name = name,
                                         .icon = exists ? TLFolderRows::folderIcon() : missingItemIcon()});
        // The row is inserted before its count is queued, so that openTypesOperationDidEnd has a
        // row to put the result in.
        m_queue->addOperation(TLOpenTypesOperation::openTypesOperationWithPath(path));
        added.append(bookmark);
    }
    reloadTable();
    // Done once for the whole batch, so that the history menu is rebuilt once and not for each
    // folder.
    removeFromHistory(added);
}

void TLStartSlideshowPanelController::reloadTable()
{
    TLFolderRows::showRows(m_rows, m_itemTable);
}

void TLStartSlideshowPanelController::openTypesOperationDidEnd(const platform::Notification &notification)
{
    if (TLFolderRows::applyCount(m_rows, notification.userInfo()))
        reloadTable();
}

// Folders can be dropped between rows but not onto one, as a row cannot take other folders in. A
// drop that mixes files and folders can pass, because acceptDrop later picks out the folder paths.
bool TLStartSlideshowPanelController::validateDrop(const QMimeData *data, bool ontoRow) const
{
    if (ontoRow)
        return false;
    return TLFolderRows::containsFolder(TLFolderRows::localPaths(data));
}

bool TLStartSlideshowPanelController::acceptDrop(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    QList<TLFolderRows::Row> items;
    for (const QString &path : TLFolderRows::localPaths(data)) {
        if (TLString::isFolderPath(path))
            items.append({.path = path});
    }
    addItems(items);
    return true;
}

// Drags are watched on the table's viewport but keys on the table itself, hence the two different
// comparisons. Returning true stops Qt from delivering the event to the watched widget, so the
// table does not act on it as well.
bool TLStartSlideshowPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_itemTable && watched == m_itemTable->viewport() &&
        TLFolderRows::handleDragEvent(
            m_itemTable, event,
            [this](const QMimeData *data, bool ontoRow) { return validateDrop(data, ontoRow); },
            [this](const QMimeData *data) { return acceptDrop(data); }))
        return true;
    if (m_itemTable && watched == m_itemTable && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            removeFolders(this);
            return true;
        }
    }
    return platform::WindowController::eventFilter(watched, event);
}

// MARK: History

void TLStartSlideshowPanelController::addFromHistory(QObject *sender)
{
    const auto *item = qobject_cast<platform::MenuItem *>(sender);
    if (!item || item->data().toByteArray().isEmpty())
        return;
    // addItems takes this folder out of the history and so rebuilds the menu that holds the
    // sender; the item must not be used after this call.
    addItems({{.bookmark = item->data().toByteArray()}});
}

// Puts the bookmarks in front, so the most recent come first. Older entries for the same folders
// are removed beforehand, which moves a folder up instead of listing it twice: adding A to B, A
// gives A, B. Whatever then goes past historyLimit is cut from the end, where the oldest entries
// are.
void TLStartSlideshowPanelController::addToHistory(const QList<QByteArray> &bookmarks)
{
    removeFromHistory(bookmarks);
    m_history = bookmarks + m_history;
    if (m_history.size() > historyLimit)
        m_history.resize(historyLimit);
    populateHistoryMenu();
}

// Entries are compared by the path they lead to and not by their bytes, since two bookmarks of one
// folder need not be identical. The paths to remove are worked out once, before the history is
// searched.
void TLStartSlideshowPanelController::removeFromHistory(const QList<QByteArray> &bookmarks)
{
    QStringList paths;
    for (const QByteArray &bookmark : bookmarks)
        paths.append(TLBookmark::resolvedOrStoredBookmarkPath(bookmark));
    m_history.removeIf([&paths](const QByteArray &entry) {
        return paths.contains(TLBookmark::resolvedOrStoredBookmarkPath(entry));
    });
    populateHistoryMenu();
}

void TLStartSlideshowPanelController::clearHistory(QObject *)
{
    m_history.clear();
    populateHistoryMenu();
}

void TLStartSlideshowPanelController::populateHistoryMenu()
{
    platform::Menu *menu = m_historyMenu;
    // Before loadWindow has run there is no menu to fill; m_history is kept all the same and is
    // shown at the next call.
    if (!menu || !m_clearHistoryItem)
        return;
    // The menu's own items go; the clear-history item belongs to the panel and stays.
    while (menu->numberOfItems() > 0)
        menu->removeItemAtIndex(0);
    for (const QByteArray &bookmark : std::as_const(m_history)) {
        const QString path = TLBookmark::resolvedOrStoredBookmarkPath(bookmark);
        const QFileInfo info(path);
        const bool exists = info.isDir();
        // A folder that is there is named from its path, with the whole path for the root; for a
        // missing one the name comes from the bookmark.
        const QString title = exists ? (info.fileName().isEmpty() ? path : info.fileName())
                                     : TLBookmark::bookmarkDisplayName(bookmark);
        auto *item = new platform::MenuItem(title, AddFromHistoryAction, menu);
        item->setTarget(this);
        item->setData(bookmark);
        item->setToolTip(path);
        item->setIcon(exists ? TLFolderRows::folderIcon() : missingItemIcon());
        menu->addItem(item);
    }
    if (!m_history.isEmpty())
        menu->addItem(platform::MenuItem::separatorItem(menu));
    menu->addItem(m_clearHistoryItem);
    m_clearHistoryItem->setEnabled(!m_history.isEmpty());
}

// MARK: Play mode, transition, soundtrack

void TLStartSlideshowPanelController::setPlayMode(QObject *sender)
{
    const int tag = tagOf(sender);
    // Every mode but timed play takes effect at once. Timed play is stored only after the timer
    // panel is confirmed, so a cancel there leaves mode, play time and sleep choice as they were.
    if (tag != TLSlideshowOptions::playForTime) {
        m_options.insert(TLSlideshowOptions::playModeKey, tag);
        return;
    }
    const TimerPanelRunner &runner = timerPanelRunner();
    if (!runner) {
        QApplication::beep();
        return;
    }
    const double playTime = m_options.value(TLSlideshowOptions::playTimeKey).toDouble();
    TimerChoice choice;
    choice.hours = hoursOf(playTime);
    // A play time of 7530 seconds gives 2 hours and floor(330 / 60) = 5 minutes. Confirming 2:05
    // comes to 5 * 60 + 2 * 3600 = 7500 seconds before the limit below, so the odd 30 seconds are
    // lost.
    choice.minutes = qint32(std::floor((playTime - choice.hours * 3600.0) / 60));
    choice.sleep = m_sleepAfter;
    if (!runner(choice))
        return;
    // The timer offers up to 11:59; a show plays at most maximumPlayTime.
    m_options.insert(TLSlideshowOptions::playTimeKey,
                     double(std::min(choice.minutes * 60 + choice.hours * 3600, TLSlideshowOptions::maximumPlayTime)));
    m_options.insert(TLSlideshowOptions::playModeKey, TLSlideshowOptions::playForTime);
    m_sleepAfter = choice.sleep;
}

void TLStartSlideshowPanelController::setTransitionType(QObject *sender)
{
    m_options.insert(TLSlideshowOptions::transitionTypeKey, tagOf(sender));
}

// The tag is the file's index in the stored soundtrack list, or -1 for no soundtrack.
void TLStartSlideshowPanelController::setSoundtrackStatus(QObject *sender)
{
    m_options.insert(TLSlideshowOptions::soundtrackFileIndexKey, tagOf(sender));
}

void TLStartSlideshowPanelController::addSoundtrackFile(QObject *)
{
    auto openPanel = std::make_shared<platform::OpenPanel>();
    openPanel->canChooseFiles = true;
    openPanel->canChooseDirectories = false;
    openPanel->allowsMultipleSelection = false;
    openPanel->allowedFileTypes = {QStringLiteral("public.mpeg-4-audio"), QStringLiteral("public.mp3")};
    const QByteArray lastFolder = TLPreferences::objectForKey(LastSoundtrackDirectory).toByteArray();
    if (!lastFolder.isEmpty())
        openPanel->directory = TLBookmark::resolvedBookmarkWithUI(lastFolder, false).toLocalFile();
    QPointer<TLStartSlideshowPanelController> self(this);
    openPanel->beginSheetModalForWindow(window(), [self, openPanel](int response) {
        if (!self || response != platform::SavePanel::OK)
            return;
        // The folder is remembered as soon as a file is chosen, even if that file cannot be read
        // or the slideshow panel is cancelled later.
        const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(openPanel->directory));
        if (!folder.isEmpty())
            TLPreferences::setObject(folder, LastSoundtrackDirectory);
        const QList<QUrl> chosen = openPanel->urls();
        const QString path = chosen.isEmpty() ? QString() : chosen.last().toLocalFile();
        // Listed once it is read, which the panel does not wait for.
        TLSlideshowSoundtrack::readFileAtPath(
            path, self, platform::MoviePlayer::Output::None,
            [self, path](std::unique_ptr<platform::MoviePlayer> player) {
                // The list is fetched when the reading is done, not when it began, so files added
                // in between are kept. If there is no player, or addFileAtPath refuses the file,
                // the options stay unchanged; otherwise the new list is stored, entry 0 becomes
                // the choice and the menu is rebuilt to match.
                QVariantList files = self->m_options.value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
                if (!player || !TLSlideshowSoundtrack::addFileAtPath(path, player->movie(), files))
                    return;
                self->m_options.insert(TLSlideshowOptions::soundtrackBookmarksKey, files);
                self->m_options.insert(TLSlideshowOptions::soundtrackFileIndexKey, 0);
                self->populateSoundtrackMenu();
            });
    });
}

void TLStartSlideshowPanelController::populateSoundtrackMenu()
{
    platform::Menu *menu = m_actionMenu;
    if (!menu)
        return;
    for (platform::MenuItem *item : menu->items()) {
        // Removes the file entries of the last call. The action name has to be checked too,
        // because transitions and the item for adding a file use tags in the same range. The item
        // for no soundtrack has tag -1 and stays.
        if (item->actionName() == SetSoundtrackStatusAction && item->tag() >= 0 && item->tag() <= 9)
            menu->removeItem(item);
    }
    int none = -1;
    for (platform::MenuItem *item : menu->items()) {
        if (item->actionName() == SetSoundtrackStatusAction && item->tag() == -1)
            none = menu->indexOfItem(item);
    }
    // The file entries are placed relative to the item for no soundtrack, so without it none are
    // added.
    if (none < 0)
        return;
    const QVariantList files = m_options.value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
    // Index, tag and place run together: file 0 goes to none + 1 and file 2 to none + 3, with tags
    // 0 and 2. soundtrackMenuLimit must not go above 10, because the cleanup above only finds tags
    // 0 to 9 and later entries would stay in the menu twice.
    for (int index = 0; index < std::min<qsizetype>(files.size(), soundtrackMenuLimit); ++index) {
        auto *item = new platform::MenuItem(
            QStringLiteral("    ") +
                files.at(index).toMap().value(TLSlideshowSoundtrack::titleKey).toString(),
            SetSoundtrackStatusAction, menu);
        item->setTag(index);
        item->setTarget(this);
        menu->insertItem(item, none + 1 + index);
    }
}

bool TLStartSlideshowPanelController::validateMenuItem(platform::MenuItem *item)
{
    const QString action = item->actionName();
    if (action == ClearHistoryAction)
        return !m_history.isEmpty();
    // Checks the item whose tag equals the stored option and unchecks the others. A missing option
    // reads as 0, so without a stored transition the None item is checked.
    const auto mark = [item](const QString &key, const QVariantMap &options) {
        item->setState(qint32(options.value(key).toInt()) == item->tag() ? platform::MenuItem::State::On
                                                                         : platform::MenuItem::State::Off);
    };
    if (action == SetPlayModeAction) {
        mark(TLSlideshowOptions::playModeKey, m_options);
        if (item->tag() == TLSlideshowOptions::playForTime) {
            // The title is set again at each validation, so it follows the play time and sleep
            // choice last confirmed in the timer panel.
            item->setTitle(TLSlideshowTimerPanelController::timedPlayTitle(
                m_options.value(TLSlideshowOptions::playTimeKey).toDouble(), m_sleepAfter));
            return bool(timerPanelRunner());
        }
    } else if (action == SetSoundtrackStatusAction) {
        mark(TLSlideshowOptions::soundtrackFileIndexKey, m_options);
    } else if (action == SetTransitionTypeAction) {
        mark(TLSlideshowOptions::transitionTypeKey, m_options);
    }
    // The items for history folders and for adding a soundtrack file match no branch and are
    // simply enabled.
    return true;
}
