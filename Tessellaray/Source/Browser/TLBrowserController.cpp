/*
 * Builds a browser window out of separate components and keeps them in step. The constructor makes
 * the components and registers the commands, loadWindow() makes the widgets, and
 * syncWithDocument() puts the document's items into the array controller. That controller is the
 * shared state: clicks in the grid become changes of its selection, and its signals lead to
 * refreshed cells, item count, toolbar and thumbnail work. Menu validation reads a snapshot of the
 * same state. Closing is final: windowWillClose() saves the state and destroys the thumbnail
 * pipeline, so later calls must expect it to be null.
 */
#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"
#include "Tessellaray/Source/Browser/TLBrowserContextMenu.h"
#include "Tessellaray/Source/Browser/TLBrowserControllerMetadataSource.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemStatusUpdater.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowStateKeeper.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"

#include <QToolButton>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

// The order of creation matters: the display refers to the arrangement, and the state keeper and
// drag and drop refer to both, so each is made after what it refers to. Window and document do not
// exist yet, so the components get callbacks that look them up when needed instead of pointers.
TLBrowserController::TLBrowserController(QObject *parent) : TLDocumentWindowController(nullptr, parent)
{
    m_pipeline = std::make_unique<TLBrowserThumbnailPipeline>(*this);
    m_statusUpdater = std::make_unique<TLBrowserItemStatusUpdater>(*this);
    // The undo manager is looked up on each call because the document is attached after
    // construction and can be taken away again; without one the arrangement gets null.
    m_arrangement = std::make_unique<TLBrowserArrangement>([this]() -> platform::UndoManager * {
        platform::Document *shown = document();
        return shown ? shown->undoManager() : nullptr;
    });
    m_itemController = m_arrangement->itemController();
    // The callback answers null until the window is loaded, so a question from the display never
    // reaches window() too early.
    m_display = std::make_unique<TLBrowserDisplay>(
        *m_arrangement, [this] { return isWindowLoaded() ? window() : nullptr; });
    m_contactSheet = std::make_unique<TLBrowserContactSheet>(
        [this] { return arrangedItems(); }, [this] { return document() ? document()->displayName() : QString(); });
    m_stateKeeper = std::make_unique<TLBrowserWindowStateKeeper>(
        *m_arrangement, *m_display,
        TLBrowserWindowStateKeeper::Window{[this] { return isWindowLoaded() ? window() : nullptr; },
                                           [this] { return fullscreen(); }, [this] { setWantsFullScreen(true); },
                                           [this] { return browserDocument(); }});
    m_dragAndDrop = std::make_unique<TLBrowserDragAndDrop>(*m_arrangement, *m_display,
                                                           [this] { return browserDocument(); });
    // Inserted items change the count and may need thumbnails, so both are brought up to date
    // here.
    connect(m_dragAndDrop.get(), &TLBrowserDragAndDrop::itemsInserted, this, [this] {
        refreshItemCount();
        installThumbnailTaskTimer();
    });
    // Dropped folders are not inserted directly: the browse panel is run for them, and it also
    // receives the files of the same drop and the drop's position in the arranged order. The
    // window is activated before the panel runs.
    connect(m_dragAndDrop.get(), &TLBrowserDragAndDrop::foldersDropped, this,
            [this](const QStringList &folders, const QStringList &files, qint32 arrangedIndex) {
                window()->activateWindow();
                TLService<TLBrowserService>::shared().runBrowseFoldersPanelForBrowser(folders, files, this,
                                                                                      arrangedIndex);
            });
    // These commands have no controller method of their own; they go straight to the display.
    TLBrowserDisplay *display = m_display.get();
    addActionHandler(TLBrowserAction::makeBigger, [display](QObject *) { display->makeBigger(); });
    addActionHandler(TLBrowserAction::makeSmaller, [display](QObject *) { display->makeSmaller(); });
    addActionHandler(TLAction::toggleRestoreWindowStates, [display](QObject *) { display->toggleRestoreWindowStates(); });

    // Each action name is paired with a member function taking the sender, so a further command of
    // this kind needs only one more row.
    const std::pair<QString, void (TLBrowserController::*)(QObject *)> actions[] = {
        {TLBrowserAction::handleViewGroup, &TLBrowserController::handleViewGroup},
        {TLBrowserAction::openSelection, &TLBrowserController::openSelection},
        {TLBrowserAction::openWithApplication, &TLBrowserController::openWithApplication},
        {TLBrowserAction::revealFileInFinder, &TLBrowserController::revealFileInFinder},
        {TLBrowserAction::addFiles, &TLBrowserController::addFiles},
        {TLBrowserAction::selectAll, &TLBrowserController::selectAll},
        {TLBrowserAction::selectNone, &TLBrowserController::selectNone},
        {TLBrowserAction::startSlideshow, &TLBrowserController::startSlideshow},
        {TLBrowserAction::togglePasswordProtection, &TLBrowserController::togglePasswordProtection},
        {TLBrowserAction::createContactSheet, &TLBrowserController::createContactSheet},
    };
    // An init-capture: clang 14 cannot capture a structured binding itself.
    for (const auto &[action, handler] : actions)
        addActionHandler(action, [this, method = handler](QObject *sender) { (this->*method)(sender); });
    addOrganisingActions();
    wireArrangement();
    addFilesActions();
}

// Repeats the detaching of windowWillClose() for a controller that is destroyed without its window
// having closed. It runs in the destructor's body, while the members still exist, so that neither
// the array controller nor the grid can call into a half-destroyed object. The grid pointer is a
// QPointer and reads null if the grid went first.
TLBrowserController::~TLBrowserController()
{
    stopObserving();
    if (m_thumbnailView) {
        m_thumbnailView->setDataSource(nullptr);
        m_thumbnailView->setDelegate(nullptr);
    }
}

TLBrowserController *TLBrowserController::makeWindowControllerForDocument(TLBrowserDocument *document)
{
    auto *controller = new TLBrowserController;
    controller->setShouldCascadeWindows(false);
    // The document is attached before the window is asked for, because loadWindow() connects the
    // header's lock only if browserDocument() already answers.
    document->addWindowController(controller);
    // The result is dropped on purpose: the call is made for its effect of loading the window.
    controller->window();
    return controller;
}

platform::ArrayController *TLBrowserController::itemController() const
{
    return m_itemController;
}

TLThumbnailCollectionView *TLBrowserController::thumbnailView() const
{
    return m_thumbnailView;
}

TLBrowserHeaderViewController *TLBrowserController::headerController() const
{
    return m_headerController;
}

QLineEdit *TLBrowserController::searchField() const
{
    return m_searchField;
}

platform::Toolbar *TLBrowserController::toolbar() const
{
    return m_toolbar;
}

// Null until loadWindow() has made the context menu.
platform::Menu *TLBrowserController::contextMenu() const
{
    return m_contextMenu ? m_contextMenu->menu() : nullptr;
}

TLBrowserDocument *TLBrowserController::browserDocument() const
{
    // The base class must be named here: this class's own document() calls browserDocument(), so
    // an unqualified call would recurse without end. The cast gives null for no document and for a
    // document of another class.
    return qobject_cast<TLBrowserDocument *>(TLDocumentWindowController::document());
}

// MARK: Window

void TLBrowserController::loadWindow()
{
    auto *shown = new TLDocumentWindow;
    shown->setObjectName(QStringLiteral("BrowserDocument"));
    shown->setMinimumSize(320, 240);
    auto *content = new QWidget(shown);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new TLBrowserHeaderViewController(this, this);
    m_headerController = header;
    header->setFullScreenMinHeight(header->view() ? header->view()->sizeHint().height() : 0);
    layout->addWidget(header->view());
    if (QToolButton *order = header->sortOrderButton())
        connect(order, &QToolButton::clicked, this, [this] { toggleSortOrder(nullptr); });
    connect(header, &TLBrowserHeaderViewController::clearSearchResultsClicked, m_arrangement.get(),
            &TLBrowserArrangement::clearSearchResults);
    // The lock says whether the catalog is password-protected, also after protection changes.
    if (TLBrowserDocument *protectable = browserDocument()) {
        // The header is the connection's context object, so Qt drops the connection when the
        // header is destroyed. The call further down shows the state at load, since the signal
        // tells only of later changes.
        const auto showLock = [header, protectable] { header->showLocked(protectable->encrypted()); };
        connect(protectable, &TLBrowserDocument::encryptedChanged, header, showLock);
        showLock();
    }

    auto *grid = new TLThumbnailCollectionView(content);
    grid->setObjectName(QStringLiteral("thumbnailView"));
    // Each call of a factory makes a new item and hands over its ownership; the identifier decides
    // which kind of cell is made.
    grid->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                              [] { return std::make_unique<TLThumbnailImageItem>(); });
    grid->registerItemFactory(TLThumbnailCollectionView::filenameItemIdentifier,
                              [] { return std::make_unique<TLThumbnailFilenameItem>(); });
    grid->registerItemFactory(TLThumbnailCollectionView::metadataItemIdentifier,
                              [] { return std::make_unique<TLThumbnailMetadataItem>(); });
    // The layout is fetched into a local value, changed and set back; without the last step the
    // inset of 10 on each side would not be applied to the grid.
    platform::CollectionViewLayout gridLayout = grid->collectionViewLayout();
    gridLayout.setSectionInset(QMargins(10, 10, 10, 10));
    grid->setCollectionViewLayout(gridLayout);
    grid->setDelegate(this);
    layout->addWidget(grid, 1);
    m_thumbnailView = grid;
    // The display must know the grid before installOnGrid() runs: that call is given no grid, and
    // drag and drop was constructed with only the arrangement, the display and a document
    // callback.
    m_display->setGrid(grid);
    m_dragAndDrop->installOnGrid();
    shown->setCentralWidget(content);

    setWindow(shown);
    // The toolbar's segments take copies of the context menu's submenus as their items are
    // added, so the context menu comes first.
    m_contextMenu = std::make_unique<TLBrowserContextMenu>(shown, this, keywordsMenuDelegate());
    makeToolbar(shown);
    if (platform::Application *app = platform::Application::shared())
        app->attachMainMenu(shown);
    setUpWindow();
}

// The set-up that follows the window's creation: theme, sizes, defaults, placement, the saved
// state, then thumbnails.
void TLBrowserController::setUpWindow()
{
    // Observing starts first, so that changes the following steps make to the array controller are
    // already followed.
    observe();
    m_display->applyCurrentTheme();
    m_display->setThumbSize(m_display->idealThumbSize());
    m_display->sizeWindowToContent();
    // The defaults go in before the saved state is restored further down, so that where both set
    // the same thing the saved value wins.
    applyDefaults();
    TLDocumentController *placement = TLDocumentController::sharedDocumentController();
    const TLApplication *app = TLApplication::sharedApplication();
    // The front document window is passed as a reference for the placement; without a shared
    // application there is none and null is passed. Placement also comes before the restore, so a
    // saved state has the last word.
    placement->positionNewWindow(window(), app ? app->frontDocumentWindow() : nullptr, TLScreen::mainMenuScreen());
    if (TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
        m_stateKeeper->restore();
    installThumbnailTaskTimer();
}

void TLBrowserController::windowDidLoad()
{
    TLDocumentWindowController::windowDidLoad();
    // Connected only after loadWindow(), so the size that setUpWindow() gives the window is not
    // remembered through this connection.
    connect(window(), &platform::Window::windowDidEndLiveResize, m_display.get(), &TLBrowserDisplay::rememberWindowSize);
    // The grid gets its items only here, after the widgets exist and the set-up has chosen the
    // order.
    syncWithDocument();
}

void TLBrowserController::observe()
{
    platform::ArrayController *controller = m_itemController;
    connect(controller, &platform::ArrayController::arrangedObjectsChanged, this,
            &TLBrowserController::arrangedObjectsChanged);
    connect(controller, &platform::ArrayController::filterPredicateChanged, this,
            &TLBrowserController::filterPredicateChanged);
    connect(controller, &platform::ArrayController::selectionIndexesChanged, this,
            &TLBrowserController::selectionIndexesChanged);
    connect(controller, &platform::ArrayController::sortDescriptorsChanged, this,
            &TLBrowserController::sortDescriptorsChanged);
    // Quitting closes no window: the catalog keeps its window's state as a close would.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::ApplicationWillTerminateNotification, nullptr, [this](const platform::Notification &) {
            // A closed window saved its state in windowWillClose(), so it must not save again when
            // the application quits.
            if (!m_closed && TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
                m_stateKeeper->save();
        });
}

// Runs at closing and again in the destructor, so it has to bear being repeated; a second
// disconnect finds nothing and does no harm. The null signal and slot arguments match every
// connection from the array controller to this object, while connections to other receivers stay.
void TLBrowserController::stopObserving()
{
    if (m_itemController)
        disconnect(m_itemController, nullptr, this, nullptr);
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLBrowserController::setDocument(platform::Document *newDocument)
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    if (newDocument) {
        if (platform::UndoManager *manager = newDocument->undoManager()) {
            // Both observers are tied to this document's undo manager, so an undo or redo in
            // another browser does not refresh this window.
            center->addObserver(this, platform::UndoManagerDidUndoChangeNotification, manager,
                                [this](const platform::Notification &) { didPerformUndoAction(); });
            center->addObserver(this, platform::UndoManagerDidRedoChangeNotification, manager,
                                [this](const platform::Notification &) { didPerformUndoAction(); });
        }
    } else if (browserDocument()) {
        center->removeObserver(this, platform::UndoManagerDidUndoChangeNotification);
        center->removeObserver(this, platform::UndoManagerDidRedoChangeNotification);
    }
    // Item status results arrive under the document's own name; without a document the checks
    // still waiting are cancelled.
    if (m_statusUpdater)
        m_statusUpdater->setDocument(qobject_cast<TLBrowserDocument *>(newDocument));
    // The base class takes the new document last: until then browserDocument() still answers with
    // the old one, which the branch for a null document relies on to know whether there are
    // observers to remove.
    TLDocumentWindowController::setDocument(newDocument);
}

void TLBrowserController::syncWithDocument()
{
    QList<platform::KeyValueObject> content;
    if (const TLBrowserDocument *browser = browserDocument()) {
        for (const TLBrowserItemPtr &item : browser->items())
            content.append(item);
    }
    // Without a document the list is empty and the grid is cleared. The content is replaced before
    // the display drops the providers of items that are no longer there, since only then can it
    // tell which those are.
    m_itemController->setContent(content);
    m_display->forgetProvidersOfRemovedItems();
    if (const TLBrowserDocument *browser = browserDocument()) {
        // Only a browser that has a file, current or legacy, has its items checked here; a new,
        // unsaved one is skipped.
        if (!browser->fileURL().isEmpty() || browser->legacyFile())
            itemStatusNeedsUpdate();
    }
    reloadItems(std::nullopt);
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    // The saved selection can be found only once the items are in place. The count follows it, so
    // that the header's text already includes the selection.
    m_stateKeeper->selectSavedSelection();
    refreshItemCount();
}

// Brings the window back in line after an undo or redo. The content is synced first, because every
// later step works on the items the document holds now.
void TLBrowserController::didPerformUndoAction()
{
    syncContentWithDocument();
    const bool restore = restoreWindowStates();
    for (const TLBrowserItemPtr &item : items())
        item->syncThumbnailWithWindowState(restore);
    // An undo can change values that the order or the filter depends on, so the items are arranged
    // anew before the cells are reloaded.
    m_itemController->rearrangeObjects();
    reloadItems(std::nullopt);
    installThumbnailTaskTimer();
    // Keywords that an undo brings back are known again (kept in the preferences: not those
    // of a protected browser).
    if (const TLBrowserDocument *browser = browserDocument(); browser && browser->encrypted())
        return;
    const QSet<QString> used = m_organiser->usedKeywords();
    QStringList keywords(used.cbegin(), used.cend());
    // A QSet has no defined order, so the keywords are sorted to be added in the same order every
    // time.
    keywords.sort();
    TLKeywordList::shared()->addKeywords(keywords);
}

// The order counts. The flag stops a second call from saving or tearing down again. Thumbnail
// tasks are ended while the pipeline still exists, as endThumbnailTasks() does nothing afterwards.
// The state is saved before the grid is detached and the display stopped, so it is read from a
// window that is still whole.
void TLBrowserController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    endThumbnailTasks();
    // The pipeline's consumer token goes with it: no results reach the closed window.
    m_pipeline.reset();
    if (TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
        m_stateKeeper->save();
    stopObserving();
    if (m_thumbnailView) {
        m_thumbnailView->setDataSource(nullptr);
        m_thumbnailView->setDelegate(nullptr);
    }
    m_display->stop();
    TLDocumentWindowController::windowWillClose();
}

QVariantMap TLBrowserController::windowState() const
{
    return m_stateKeeper->state().toMap();
}

QVariantMap TLBrowserController::windowStateKeptOutside() const
{
    return m_stateKeeper->stateKeptOutside().toMap();
}

void TLBrowserController::applyWindowState(const QVariantMap &state)
{
    // An empty map means there is nothing to apply; the window then keeps its present state
    // instead of taking the values an empty map would yield.
    if (!state.isEmpty())
        m_stateKeeper->apply(TLBrowserWindowState::fromMap(state));
}

void TLBrowserController::windowDidOrderFront()
{
    // The saved scroll position is applied when the window comes to the front, not during set-up,
    // when it is not yet on screen.
    m_stateKeeper->scrollToSavedPoint();
    TLDocumentWindowController::windowDidOrderFront();
}

// MARK: Full screen

// The application holds back other windows' full screen while this one is on its way.
void TLBrowserController::windowWillEnterFullScreen()
{
    m_stateKeeper->windowWillEnterFullScreen();
    // Entering raises the same application-wide flag as leaving, so the other handler is reused.
    windowWillExitFullScreen();
}

void TLBrowserController::windowWillExitFullScreen()
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(true);
}

// Ends either transition: the handlers for a finished exit and for both failures call this one
// too. Each raised flag must be lowered again here, or full screen stays held back for other
// windows.
void TLBrowserController::windowDidEnterFullScreen()
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(false);
}

// MARK: Items

QList<TLBrowserItemPtr> TLBrowserController::arrangedItems() const
{
    return m_arrangement->arrangedItems();
}

QList<TLBrowserItemPtr> TLBrowserController::items() const
{
    return m_arrangement->items();
}

QList<TLBrowserItemPtr> TLBrowserController::itemsOrderedByIndex() const
{
    return m_arrangement->itemsOrderedByIndex();
}

QList<TLBrowserItemPtr> TLBrowserController::selectedItems() const
{
    return m_arrangement->selectedItems();
}

QList<TLBrowserItemPtr> TLBrowserController::visibleItems() const
{
    return m_display->visibleItems();
}

void TLBrowserController::reloadItems(const std::optional<QList<TLBrowserItemPtr>> &items)
{
    m_display->reloadItems(items);
}

void TLBrowserController::applyDefaults()
{
    m_display->applyDefaults();
    m_arrangement->setSortCriterion(TLPreferences::intForKey(QStringLiteral("DefaultBrowserSortCriterion")));
    m_arrangement->setSortAscending(TLPreferences::boolForKey(QStringLiteral("DefaultBrowserSortAscending")));
}

bool TLBrowserController::hasSelection() const
{
    return !m_itemController->selectionIndexes().isEmpty();
}

// Counts arranged items, so those hidden by a filter are left out. The noun follows the arranged
// number, not the selected one: 3 selected of 120 gives "3 of 120 items selected", one item with
// no selection gives "1 item", and an empty grid gives "0 items".
QString TLBrowserController::itemCountString() const
{
    const qsizetype arranged = m_itemController->arrangedObjects().size();
    const qsizetype selected = qsizetype(m_itemController->selectionIndexes().count());
    const QString noun = arranged == 1 ? tr("item") : tr("items");
    if (selected != 0)
        return tr("%1 of %2 %3 selected").arg(selected).arg(arranged).arg(noun);
    return tr("%1 %2").arg(arranged).arg(noun);
}

std::optional<platform::Predicate> TLBrowserController::filterPredicate() const
{
    return m_arrangement->filterPredicate();
}

bool TLBrowserController::restoreWindowStates() const
{
    return m_display->restoreWindowStates();
}

QVariantList TLBrowserController::documentProperties() const
{
    return m_organiser->selectionProperties();
}

// One image in the selection is enough, even among other kinds of item. An empty selection gives
// false.
bool TLBrowserController::canSetSelectionFilter() const
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const TLBrowserItemPtr &item) { return item->supertype() == QLatin1String("Image"); });
}

bool TLBrowserController::hasPendingThumbnails() const
{
    // The pipeline is gone once the window has closed; nothing is pending then, and the two counts
    // below read 0.
    return m_pipeline && m_pipeline->hasPendingThumbnails();
}

int TLBrowserController::thumbnailsProcessed() const
{
    return m_pipeline ? m_pipeline->thumbnailsProcessed() : 0;
}

int TLBrowserController::thumbnailsToProcess() const
{
    return m_pipeline ? m_pipeline->thumbnailsToProcess() : 0;
}

void TLBrowserController::showThumbnailProgress(double fraction)
{
    if (m_headerController)
        m_headerController->showProgress(fraction);
}

void TLBrowserController::hideThumbnailProgress()
{
    if (m_headerController)
        m_headerController->hideProgress();
}

// Items with volume 0 are left out, and repeated volumes are added once per item: volumes 2, 2, 0
// and 5 add 2 twice and 5 once. The result always holds a set, which is empty when nothing
// qualifies.
std::optional<TLCountedSet<qint16>> TLBrowserController::representedVolumes() const
{
    TLCountedSet<qint16> volumesOfSelection;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (item->volume() != 0)
            volumesOfSelection.add(item->volume());
    }
    return volumesOfSelection;
}

// MARK: Grid

bool TLBrowserController::handleDoubleClick(QMouseEvent *)
{
    // Goes through the registered action, so a double click and the Return key do the same as the
    // menu command.
    performAction(TLBrowserAction::openSelection, nullptr);
    return true;
}

bool TLBrowserController::handleReturnOrEnterKey(QKeyEvent *)
{
    performAction(TLBrowserAction::openSelection, nullptr);
    return true;
}

bool TLBrowserController::handleDeleteKey(TLThumbnailCollectionView *)
{
    performAction(TLBrowserAction::deleteItems, this);
    return true;
}

// The indexes are added to the current selection, which is kept: with 1 and 2 selected, a range
// starting at 5 with length 3 gives 1, 2, 5, 6 and 7. The anchor is updated after the array
// controller has the new selection.
void TLBrowserController::didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    platform::IndexSet selection = m_itemController->selectionIndexes();
    for (const auto &[first, length] : indexes.ranges())
        selection.addIndexesInRange(first, length);
    m_itemController->setSelectionIndexes(selection);
    if (view)
        view->updateSelectionAnchor();
}

void TLBrowserController::didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    platform::IndexSet selection = m_itemController->selectionIndexes();
    for (const auto &[first, length] : indexes.ranges()) {
        // The end is exclusive: a range starting at 3 with length 2 removes 3 and 4 and leaves 5
        // selected.
        for (quint64 index = first; index < first + length; ++index)
            selection.removeIndex(index);
    }
    m_itemController->setSelectionIndexes(selection);
    if (view)
        view->updateSelectionAnchor();
}

// MARK: Observed changes

void TLBrowserController::refreshItemCount()
{
    // The second argument is true only when search results are shown and nothing is arranged, so a
    // browser that is merely empty is not presented as a search without hits.
    if (m_headerController)
        m_headerController->showItemCount(itemCountString(),
                                          m_arrangement->showingSearchResults() && arrangedItems().isEmpty());
}

void TLBrowserController::filterPredicateChanged()
{
    reloadItems(std::nullopt);
    refreshItemCount();
}

void TLBrowserController::selectionIndexesChanged()
{
    // The display has shown it in the grid already.
    refreshItemCount();
    noteMetadataChanged();
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    Q_EMIT selectionChanged();
    // The change is announced twice: the signal serves objects connected to this controller, the
    // notification those that observe by name and tell the window by its sender.
    platform::NotificationCenter::defaultCenter()->post(TLBrowserSelectionChanged, this);
}

void TLBrowserController::sortDescriptorsChanged()
{
    // The array controller arranges as its descriptors change; the grid follows.
    reloadItems(std::nullopt);
    refreshItemCount();
}

void TLBrowserController::arrangedObjectsChanged()
{
    // Items that have just entered the arrangement may still lack thumbnails, so the work is
    // started again.
    installThumbnailTaskTimer();
    refreshItemCount();
}

// MARK: Menus

QMenu *TLBrowserController::menu()
{
    // The returned menu belongs to the context menu object and is replaced by the next call, so
    // callers must not keep it. The selection is counted at this moment, and before the window is
    // loaded there is no menu.
    return m_contextMenu ? m_contextMenu->shownForSelection(qsizetype(m_itemController->selectionIndexes().count()))
                         : nullptr;
}

TLMetadataProviders TLBrowserController::metadataProviders() const
{
    return TLMetadataProviderSets::forBrowserWindow(TLBrowserControllerMetadataSource(*this));
}

TLBrowserMenuFacts TLBrowserController::menuFacts() const
{
    TLBrowserMenuFacts facts;
    // A window not yet loaded counts as being on the active space; the test comes first so that
    // window() is not called for it.
    facts.onActiveSpace = !isWindowLoaded() || window()->isOnActiveSpace();
    // This counts all items, the next line only those that pass the filter; the two differ while
    // something is hidden.
    facts.itemCount = m_itemController->content().size();
    facts.arrangedCount = m_itemController->arrangedObjects().size();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    facts.selectedCount = selected.size();
    // A parent folder is reported for exactly one selected item; with none or several the field
    // keeps its default.
    if (selected.size() == 1)
        facts.selectedParentFolder = selected.first()->parentFolder();
    facts.displayMode = m_display->displayMode();
    facts.sortCriterion = m_arrangement->sortCriterion();
    const TLBrowserDocument *browser = browserDocument();
    facts.hasFile = browser && !browser->fileURL().isEmpty();
    facts.encrypted = browser && browser->encrypted();
    facts.drawRibbons = restoreWindowStates();
    facts.selectionLabels = m_organiser->selectionLabelsAndCount();
    facts.selectionRatings = m_organiser->selectionRatingsAndCount();
    // Given as a function because the answer depends on the tag of the menu item being validated,
    // which is not known here.
    facts.destinationFolderExists = [](int tag) {
        return !TLService<TLDestinationFoldersService>::shared().destinationFolderAtIndex(tag).isEmpty();
    };
    // The types are worked out once and captured by value, so the function below answers for the
    // selection as it was when the facts were gathered.
    const int types = m_organiser->selectionTypes();
    facts.viewerCanOpenSelection = [types](int tag) {
        const TLExternalViewerController *viewers = TLExternalViewerController::sharedInstance();
        return viewers->isViewerAtIndexAvailable(tag) && viewers->viewerAtIndexCanOpenTypes(tag, types);
    };
    return facts;
}

// Each part of the verdict is optional and applied only when present. A verdict may set a title or
// a check mark and still leave the enabling open, in which case the base class decides. The facts
// are gathered anew for every item validated.
bool TLBrowserController::validateMenuItem(platform::MenuItem *item)
{
    const TLBrowserMenuVerdict verdict = TLBrowserMenuValidation::validate(item->actionName(), item->tag(), menuFacts());
    if (verdict.state)
        item->setState(*verdict.state);
    if (verdict.title)
        item->setTitle(*verdict.title);
    if (verdict.enabled)
        return *verdict.enabled;
    return TLDocumentWindowController::validateMenuItem(item);
}

// MARK: Thumbnails and item status

void TLBrowserController::installThumbnailTaskTimer()
{
    // Safe to call at any time after closing: the pipeline is null then and no new work starts.
    if (m_pipeline)
        m_pipeline->installThumbnailTaskTimer();
}

void TLBrowserController::endThumbnailTasks()
{
    if (m_pipeline)
        m_pipeline->endThumbnailTasks();
}

void TLBrowserController::itemStatusNeedsUpdate()
{
    if (m_statusUpdater)
        m_statusUpdater->itemStatusNeedsUpdate();
}
