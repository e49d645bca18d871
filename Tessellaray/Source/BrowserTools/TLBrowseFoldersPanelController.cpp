/*
 * Runs the panel that gathers folders and options, then walks those folders and hands the files to
 * an existing browser or a new one. A run goes from runWithFolders through begin to a sheet or a
 * modal loop; ok or cancel ends that, panelDidEnd takes the result, and a confirmed run continues
 * with processFoldersAndFiles and deliver. While the panel is up, queued operations count file
 * types per folder and report back by notification. m_run guards against a second start or a
 * second end, and the file-wide busy count keeps other panels out. The controller deletes itself
 * when its run is over.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLFolderRows.h"
#include "Tessellaray/Source/Commands/TLOpenTypesOperation.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDefaultButtonKeys.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLModalState.h"
#include "Tessellaray/Source/Core/TLPanelButtons.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The table shows this many rows at the window's loaded size, and grows up to MaxShownRows.
constexpr int LoadedRows = 3;
constexpr int MaxShownRows = 10;

// Runs and walks that are under way; a new run waits for none of them, it is refused.
int g_busy = 0;

// Holds one count for as long as the scope lasts, on every way out of it. Copying is barred
// because a copy would decrement without having incremented.
class BusyScope
{
public:
    BusyScope() { ++g_busy; }
    ~BusyScope() { --g_busy; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// The sort criterion of the browser window the files go into; -1 when its items keep their
// stored order (or there is no browser).
qint32 sortCriterionOf(const platform::WindowController *browser)
{
    const auto *controller = qobject_cast<const TLBrowserController *>(browser);
    return controller ? qint32(controller->arrangement()->sortCriterion()) : -1;
}

} // namespace

TLBrowseFoldersPanelController *TLBrowseFoldersPanelController::browseFoldersPanelController()
{
    // The caller gets an object that frees itself: runWithFolders leads to deleteLater whether the
    // run is refused, cancelled or delivered, so the pointer must not be kept beyond the run.
    return new TLBrowseFoldersPanelController;
}

TLBrowseFoldersPanelController::TLBrowseFoldersPanelController()
    : m_queue(std::make_unique<platform::OperationQueue>())
{
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLOpenTypesOperation::didEndNotification, nullptr,
        [this](const platform::Notification &notification) { openTypesOperationDidEnd(notification); });
}

TLBrowseFoldersPanelController::~TLBrowseFoldersPanelController()
{
    // Gives back this controller's share of the busy count if it goes while a walk is under way;
    // otherwise it does nothing. Without it isBusy() would stay true and refuse later runs.
    setWalking(false);
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // The queue waits for the counts still running before this goes.
    m_queue.reset();
}

bool TLBrowseFoldersPanelController::isBusy()
{
    return g_busy > 0;
}

// Changes the shared count on a real transition alone, so the end of the walk and the destructor
// can both call it with false without counting down twice.
void TLBrowseFoldersPanelController::setWalking(bool walking)
{
    if (walking == m_walking)
        return;
    m_walking = walking;
    g_busy += walking ? 1 : -1;
}

QIcon TLBrowseFoldersPanelController::missingItemIcon()
{
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    return icon;
}

void TLBrowseFoldersPanelController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("BrowseFoldersPanel"));
    panel->setTitle(tr("Browse Folders"));
    panel->setExcludedFromWindowsMenu(true);
    panel->setDelegate(this);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    m_tableView = TLFolderRows::makeTable(content, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    const int rowHeight = m_tableView->verticalHeader()->defaultSectionSize();
    const int frame = 2 * m_tableView->frameWidth();
    // Header, the loaded number of rows and the frame on both edges. sizeWindowForRows uses the
    // same sum with more rows, so the two must change together.
    m_tableView->setFixedHeight(m_tableView->horizontalHeader()->sizeHint().height() +
                                LoadedRows * rowHeight + frame);
    m_tableView->setMinimumWidth(480);
    layout->addWidget(m_tableView);

    m_optionsView = new TLBrowseFoldersViewController(1, content);
    m_optionsView->setObjectName(QStringLiteral("optionsView"));
    layout->addWidget(m_optionsView);

    QDialogButtonBox *buttons = TLPanelButtons::okCancel(
        this, [this] { ok(this); }, [this] { cancel(this); }, {}, content);
    TLDefaultButtonKeys::install(panel, buttons);
    layout->addWidget(buttons);
    panel->setCentralWidget(content);
    panel->adjustSize();
    setWindow(panel);
    m_loadedHeight = panel->height();
}

QComboBox *TLBrowseFoldersPanelController::typesPopUp() const
{
    // window() comes first here and in the getters below because the options view and the table do
    // not exist until loadWindow has made them.
    window();
    return m_optionsView ? m_optionsView->typesPopUp() : nullptr;
}

platform::SegmentedControl *TLBrowseFoldersPanelController::labelControl() const
{
    window();
    return m_optionsView ? m_optionsView->labelControl() : nullptr;
}

QComboBox *TLBrowseFoldersPanelController::minimumRatingPopUp() const
{
    window();
    return m_optionsView ? m_optionsView->ratingPopUp() : nullptr;
}

QCheckBox *TLBrowseFoldersPanelController::nestedFoldersButton() const
{
    window();
    return m_optionsView ? m_optionsView->nestedFoldersButton() : nullptr;
}

QComboBox *TLBrowseFoldersPanelController::sortingPopUp() const
{
    window();
    return m_optionsView ? m_optionsView->sortingPopUp() : nullptr;
}

QTableWidget *TLBrowseFoldersPanelController::tableView() const
{
    window();
    return m_tableView;
}

TLBrowseFoldersViewController *TLBrowseFoldersPanelController::optionsView() const
{
    window();
    return m_optionsView;
}

QVariantMap TLBrowseFoldersPanelController::options() const
{
    window();
    return m_optionsView ? m_optionsView->persistentOptions() : QVariantMap();
}

void TLBrowseFoldersPanelController::runWithFolders(const QStringList &folders, const QStringList &files)
{
    // Without a browser the files go into a new one, and the index has no effect.
    runWithFolders(folders, files, nullptr, 0);
}

void TLBrowseFoldersPanelController::runWithFolders(const QStringList &folders, const QStringList &files,
                                                    platform::WindowController *browser, qint32 index)
{
    platform::Window *parent = browser ? browser->window() : nullptr;
    // One road from folders to a browser at a time: a request that comes while another panel
    // or walk is under way, or while any modal window is up, would start inside it.
    if (m_run != Run::None || isBusy() || TLModalState::isModal() ||
        (browser && (!parent || parent->attachedSheet()))) {
        // A refused request also uses up the controller. A browser that has no window, or already
        // has a sheet, is refused like a busy state.
        QApplication::beep();
        deleteLater();
        return;
    }
    begin(folders, browser, index);
    m_mixInFiles = files;
    if (parent) {
        // A sheet holds only its browser window (which takes one sheet at a time); its walk
        // counts as busy like any other.
        m_run = Run::Sheet;
        // A browser window that closes under the sheet ends the run as cancelled.
        connect(parent, &platform::Window::windowWillClose, this, [this] { cancel(this); });
        // Returns at once; the result arrives later through the callback. m_run is set before this
        // so that ok and cancel know which way to end the panel.
        parent->beginSheet(window(), [this](int code) { panelDidEnd(code, m_mixInFiles); });
        return;
    }
    m_run = Run::Modal;
    int code = 0;
    {
        // Covers the modal loop alone. The scope closes before panelDidEnd, where a walk adds its
        // own count through setWalking.
        const BusyScope busy;
        code = platform::Application::runModalPanel(window());
    }
    panelDidEnd(code, m_mixInFiles);
}

void TLBrowseFoldersPanelController::begin(const QStringList &folders, platform::WindowController *browser,
                                           qint32 index)
{
    window();
    m_destinationBrowser = browser;
    // Remembered apart from the pointer, so that deliver can tell a destination that has closed
    // from a run that never had one.
    m_hasDestination = browser != nullptr;
    m_destinationIndex = index;
    QVariantMap stored = TLPreferences::objectForKey(BrowseFolderOptions).toMap();
    const qint32 criterion = sortCriterionOf(browser);
    // Files inserted into a sorted browser arrive in the order it shows.
    if (browser && criterion != -1)
        stored.insert(QStringLiteral("sorting"), TLSortingCodeForSortCriterion(criterion));
    // Options are set before rows are added, and the window is sized last, once the number of rows
    // is known.
    m_optionsView->setOptionsWithPersistentOptions(stored);
    m_optionsView->setAllowsSorting(!browser || criterion == -1);
    for (const QString &folder : folders)
        addFolderRow(folder);
    sizeWindowForRows();
}

bool TLBrowseFoldersPanelController::allowsSorting() const
{
    return !m_destinationBrowser || sortCriterionOf(m_destinationBrowser) == -1;
}

void TLBrowseFoldersPanelController::addFolderRow(const QString &given)
{
    window();
    // A typed or dropped path may end in a slash, which would leave the folder without a name.
    const QString path = QDir::cleanPath(given);
    const QFileInfo info(path);
    // The root folder has no file name, so its path "/" is shown instead. A folder that does not
    // exist still gets a row, with the question icon.
    TLFolderRows::insertRow(m_rows, {.path = path,
                                     .name = info.fileName().isEmpty() ? path : info.fileName(),
                                     .icon = info.exists() ? TLFolderRows::folderIcon() : missingItemIcon()});
    reloadTable();
    // Queued after the row is in place, so that the count has a row to land in when its
    // notification comes.
    m_queue->addOperation(TLOpenTypesOperation::openTypesOperationWithPath(path));
}

void TLBrowseFoldersPanelController::reloadTable()
{
    TLFolderRows::showRows(m_rows, m_tableView);
}

void TLBrowseFoldersPanelController::sizeWindowForRows()
{
    platform::Window *panel = window();
    if (!panel || !m_tableView)
        return;
    const qsizetype count = m_rows.size();
    // Rows beyond the loaded three, capped so that ten show at most: 3 rows give 0 extra, 5 give
    // 2, and 14 give 7, with the rest reached by scrolling.
    const int extraRows =
        count > LoadedRows ? int(std::min<qsizetype>(count - LoadedRows, MaxShownRows - LoadedRows)) : 0;
    const int rowHeight = m_tableView->verticalHeader()->defaultSectionSize();
    m_tableView->setFixedHeight(m_tableView->horizontalHeader()->sizeHint().height() +
                                (LoadedRows + extraRows) * rowHeight + 2 * m_tableView->frameWidth());
    const platform::Rect old = panel->frame();
    platform::Rect grown = old;
    grown.size.height += extraRows * rowHeight;
    panel->setFrame(PinRectToTopLeft(grown, old), true);
    // Then centred, however many rows.
    std::optional<platform::Screen> screen = panel->screen();
    // A panel that is on no screen yet is centred on the first one; with no screens at all it
    // stays where it is.
    if (!screen) {
        const QList<platform::Screen> screens = platform::Screen::screens();
        if (!screens.isEmpty())
            screen = screens.first();
    }
    if (screen)
        panel->setFrame(CenterRect(panel->frame(), screen->visibleFrame()), true);
}

// Ends the panel with code 1, which reaches panelDidEnd through the sheet's callback or the return
// of the modal loop. In the modal case m_run moves to Ending first, so a second click finds
// neither state and does nothing.
void TLBrowseFoldersPanelController::ok(QObject *)
{
    if (m_run == Run::Sheet) {
        if (platform::Window *parent = m_destinationBrowser ? m_destinationBrowser->window() : nullptr)
            parent->endSheet(window(), 1);
    } else if (m_run == Run::Modal) {
        m_run = Run::Ending;
        platform::Application::shared()->stopModalWithCode(1);
    }
}

// Like ok but with code 0. It is also reached from the close button and from the parent window
// closing, and does nothing once the run is ending.
void TLBrowseFoldersPanelController::cancel(QObject *)
{
    if (m_run == Run::Sheet) {
        if (platform::Window *parent = m_destinationBrowser ? m_destinationBrowser->window() : nullptr)
            parent->endSheet(window(), 0);
    } else if (m_run == Run::Modal) {
        m_run = Run::Ending;
        platform::Application::shared()->stopModalWithCode(0);
    }
}

bool TLBrowseFoldersPanelController::windowShouldClose(platform::Window *)
{
    cancel(this);
    // Refuses the close itself: cancel ends the run, and panelDidEnd then takes the panel off the
    // screen.
    return false;
}

// The common end of sheet and modal runs. The counts are cancelled and the observer removed first,
// since the rows no longer need them and must not change under the walk.
void TLBrowseFoldersPanelController::panelDidEnd(int code, const QStringList &files)
{
    if (platform::Window *panel = window())
        panel->orderOut();
    m_queue->cancelAllOperations();
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    // Stays at Ending throughout the walk, so this controller cannot be started again and a late
    // cancel has no effect.
    m_run = Run::Ending;
    if (code == 1) {
        // The run ends once the walk has delivered its files.
        processFoldersAndFiles(files, [this](const QList<QVariantMap> &) {
            m_run = Run::None;
            deleteLater();
        });
        return;
    }
    m_run = Run::None;
    deleteLater();
}

void TLBrowseFoldersPanelController::processFoldersAndFiles(const QStringList &files, Delivered delivered)
{
    window();
    // Stored before the walk: a confirmed panel keeps its choices even when nothing matches.
    const QVariantMap options = m_optionsView->persistentOptions();
    TLPreferences::setObject(options, BrowseFolderOptions);

    QStringList paths;
    // Row order is kept, so the folders are walked as the table lists them.
    for (const TLFolderRows::Row &row : std::as_const(m_rows))
        paths.append(row.path);
    setWalking(true);
    // The third argument is the opposite of the nested-folders choice. The result arrives in the
    // callback, and the controller must live until then, which is why panelDidEnd puts off
    // deleteLater.
    TLFileIterator::iteratorForDirectories(paths, m_optionsView->openTypes(),
                                           !m_optionsView->openNestedFolders(), true)
        ->collectFiles(m_optionsView->sorting(), files, true, this,
                       [this, delivered = std::move(delivered)](const TLFileIterator::Collection &walked) {
                           // The order matters: the busy count is released before deliver opens or
                           // fills a browser, and the caller's callback comes last because it
                           // schedules this object's deletion.
                           setWalking(false);
                           // A cancelled walk delivers nothing, which a destination browser hears too.
                           deliver(walked.files);
                           if (delivered)
                               delivered(walked.files);
                       });
}

void TLBrowseFoldersPanelController::deliver(const QList<QVariantMap> &files)
{
    TLBrowserService &browsers = TLService<TLBrowserService>::shared();
    if (m_hasDestination) {
        // Even an empty walk: the browser hears that the insertion is over. One that closed
        // meanwhile takes nothing, nor does a new browser.
        if (m_destinationBrowser)
            browsers.insertFileItems(m_destinationBrowser->document(), files, m_destinationIndex);
        return;
    }
    if (files.isEmpty())
        return;
    // One folder lends its name to the new browser; with several, or none, no single name would
    // fit and the suggestion is empty.
    const QString suggestedName = m_rows.size() == 1 ? QFileInfo(m_rows.first().path).fileName() : QString();
    QVariantList records;
    for (const QVariantMap &file : files)
        records.append(file);
    platform::Document *browser = browsers.browserDocumentWithFiles(records, suggestedName, false);
    if (!browser)
        return;
    // The document is registered before it gets its window controllers, and its windows are shown
    // last, after the sorting has been set.
    if (platform::DocumentController *controller = platform::DocumentController::shared())
        controller->addDocument(browser);
    browser->makeWindowControllers();
    const QList<platform::WindowController *> controllers = browser->windowControllers();
    if (!controllers.isEmpty()) {
        // Called for its effect of loading the window, so that setBrowserSorting has a loaded
        // browser to work on.
        controllers.last()->window();
        const int sorting = m_optionsView->sorting();
        browsers.setBrowserSorting(controllers.last(), TLSortCriterionForSortingCode(sorting),
                                        TLSortAscendingForSortingCode(sorting));
    }
    browser->showWindows();
}

void TLBrowseFoldersPanelController::syncOpenTypesPopup()
{
    if (m_optionsView)
        m_optionsView->syncOpenTypesPopup();
}

void TLBrowseFoldersPanelController::openTypesOperationDidEnd(const platform::Notification &notification)
{
    // The table is rebuilt only when applyCount reports true, so a count that touches no row costs
    // no redraw.
    if (TLFolderRows::applyCount(m_rows, notification.userInfo()))
        reloadTable();
}

void TLBrowseFoldersPanelController::deleteSelectedRows()
{
    QList<int> selected;
    if (m_tableView) {
        for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
            selected.append(index.row());
    }
    if (selected.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Removes from the highest row down, because each removal shifts the rows after it: with rows
    // 1 and 3 selected, taking 1 first would leave the old row 3 at index 2.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    for (const int row : std::as_const(selected)) {
        if (row >= 0 && row < m_rows.size())
            m_rows.removeAt(row);
    }
    // Cleared because the selected indexes would otherwise point at whichever rows moved up.
    m_tableView->clearSelection();
    reloadTable();
}

bool TLBrowseFoldersPanelController::validateDrop(const QMimeData *data) const
{
    // One folder among the dragged items is enough; acceptDrop leaves out the plain files.
    return TLFolderRows::containsFolder(TLFolderRows::localPaths(data));
}

bool TLBrowseFoldersPanelController::acceptDrop(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QString &path : TLFolderRows::localPaths(data)) {
        if (TLString::isFolderPath(path))
            addFolderRow(path);
    }
    // Sized once after the whole drop and not per folder, so the window moves a single time.
    sizeWindowForRows();
    // True for a drop that carries URLs, even when none of them was a folder and no row was added.
    return true;
}

bool TLBrowseFoldersPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // Drag events reach a table through its viewport, whereas key presses reach the table itself,
    // so two different objects are watched.
    if (m_tableView && watched == m_tableView->viewport() &&
        TLFolderRows::handleDragEvent(
            m_tableView, event, [this](const QMimeData *data, bool) { return validateDrop(data); },
            [this](const QMimeData *data) { return acceptDrop(data); }))
        return true;
    if (m_tableView && watched == m_tableView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both keys delete, and the press is consumed even when nothing is selected;
        // deleteSelectedRows then beeps.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            deleteSelectedRows();
            return true;
        }
    }
    return platform::WindowController::eventFilter(watched, event);
}
