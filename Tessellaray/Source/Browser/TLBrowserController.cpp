#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Application/Application.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Time/DeadlineTimer.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Shared/TLDate.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserControllerMetadataSource.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplaySize.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemStatusUpdater.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailProvider.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QCollator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString themePreference = QStringLiteral("ThumbnailViewTheme");

} // namespace

TLBrowserController::TLBrowserController(QObject *parent) : TLDocumentWindowController(nullptr, parent)
{
    m_viewSettings = TLThumbnailViewSettings::thumbnailViewSettings();
    m_pipeline = std::make_unique<TLBrowserThumbnailPipeline>(*this);
    m_statusUpdater = std::make_unique<TLBrowserItemStatusUpdater>(*this);
    m_arrangement = std::make_unique<TLBrowserArrangement>([this]() -> platform::UndoManager * {
        platform::Document *shown = document();
        return shown ? shown->undoManager() : nullptr;
    });
    m_itemController = m_arrangement->itemController();
    m_reloadItemsTimer = new platform::DeadlineTimer(this);
    connect(m_reloadItemsTimer, &platform::DeadlineTimer::fired, this, &TLBrowserController::reloadItemsAfterDelay);

    const std::pair<QString, void (TLBrowserController::*)(QObject *)> actions[] = {
        {TLBrowserAction::makeBigger, &TLBrowserController::makeBigger},
        {TLBrowserAction::makeSmaller, &TLBrowserController::makeSmaller},
        {TLBrowserAction::handleViewGroup, &TLBrowserController::handleViewGroup},
        {TLAction::toggleRestoreWindowStates, &TLBrowserController::toggleRestoreWindowStates},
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
    document->addWindowController(controller);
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

QWidget *TLBrowserController::searchResultsPlacard() const
{
    return m_searchResultsPlacard;
}

platform::Toolbar *TLBrowserController::toolbar() const
{
    return m_toolbar;
}

platform::DeadlineTimer *TLBrowserController::reloadItemsTimer() const
{
    return m_reloadItemsTimer;
}

platform::Menu *TLBrowserController::contextMenu() const
{
    return m_contextMenu;
}

TLBrowserDocument *TLBrowserController::browserDocument() const
{
    return qobject_cast<TLBrowserDocument *>(TLDocumentWindowController::document());
}

void TLBrowserController::commandNotAvailable(QObject *)
{
    beep();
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
    // The lock says whether the catalog is password-protected, also after protection changes.
    if (TLBrowserDocument *protectable = browserDocument()) {
        const auto showLock = [this, protectable] {
            if (m_headerController && m_headerController->lockIcon())
                m_headerController->lockIcon()->setVisible(protectable->encrypted());
        };
        connect(protectable, &TLBrowserDocument::encryptedChanged, this, showLock);
        showLock();
    }
    auto *progress = new QProgressBar(header->view());
    progress->setObjectName(QStringLiteral("progressIndicator"));
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setMaximumWidth(120);
    progress->hide();
    if (QLayout *strip = header->view()->layout())
        strip->addWidget(progress);
    m_progressIndicator = progress;

    auto *placard = new QWidget;
    placard->setObjectName(QStringLiteral("searchResultsPlacard"));
    // As wide as its title and button need: a set width clips the title in other fonts and
    // languages.
    placard->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *placardLayout = new QHBoxLayout(placard);
    placardLayout->setContentsMargins(4, 0, 4, 0);
    auto *placardTitle = new QLabel(tr("Search Results"), placard);
    placardTitle->setObjectName(QStringLiteral("searchResultsTitle"));
    placardLayout->addWidget(placardTitle);
    auto *clear = new QPushButton(tr("Clear"), placard);
    clear->setObjectName(QStringLiteral("clearSearchResults"));
    connect(clear, &QPushButton::clicked, this, [this] { clearSearchResults(nullptr); });
    placardLayout->addWidget(clear);
    placard->hide();
    // Owned by the header while it shows, by the controller's window otherwise.
    placard->setParent(content);
    m_searchResultsPlacard = placard;

    auto *grid = new TLThumbnailCollectionView(content);
    grid->setObjectName(QStringLiteral("thumbnailView"));
    grid->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                              [] { return std::make_unique<TLThumbnailImageItem>(); });
    grid->registerItemFactory(TLThumbnailCollectionView::filenameItemIdentifier,
                              [] { return std::make_unique<TLThumbnailFilenameItem>(); });
    grid->registerItemFactory(TLThumbnailCollectionView::metadataItemIdentifier,
                              [] { return std::make_unique<TLThumbnailMetadataItem>(); });
    platform::CollectionViewLayout gridLayout = grid->collectionViewLayout();
    gridLayout.setSectionInset(QMargins(10, 10, 10, 10));
    grid->setCollectionViewLayout(gridLayout);
    grid->setDataSource(this);
    grid->setDelegate(this);
    layout->addWidget(grid, 1);
    m_thumbnailView = grid;
    installDragAndDrop();
    shown->setCentralWidget(content);

    setWindow(shown);
    // The toolbar's segments take copies of the context menu's submenus as their items are
    // added, so the context menu comes first.
    makeContextMenu();
    makeToolbar(shown);
    if (platform::Application *app = platform::Application::shared())
        app->attachMainMenu(shown);
    setUpWindow();
}

// The set-up that follows the window's creation: theme, sizes, defaults, placement, the saved
// state, then thumbnails.
void TLBrowserController::setUpWindow()
{
    observe();
    applyCurrentTheme();
    setThumbSize(idealThumbSize());
    sizeWindowToContent();
    applyDefaults();
    TLDocumentController *placement = TLDocumentController::sharedDocumentController();
    const TLApplication *app = TLApplication::sharedApplication();
    placement->positionNewWindow(window(), app ? app->frontDocumentWindow() : nullptr, TLScreen::mainMenuScreen());
    if (TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
        restoreState();
    installThumbnailTaskTimer();
}

void TLBrowserController::windowDidLoad()
{
    TLDocumentWindowController::windowDidLoad();
    connect(window(), &platform::Window::windowDidEndLiveResize, this, &TLBrowserController::windowDidEndLiveResize);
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
    platform::UserDefaults::standard().addObserver(this, themePreference, [this](const QVariant &) {
        applyCurrentTheme();
        reloadItems(std::nullopt);
    });
    // Quitting closes no window: the catalog keeps its window's state as a close would.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::ApplicationWillTerminateNotification, nullptr, [this](const platform::Notification &) {
            if (!m_closed && TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
                saveState();
        });
}

void TLBrowserController::stopObserving()
{
    if (m_itemController)
        disconnect(m_itemController, nullptr, this, nullptr);
    platform::UserDefaults::standard().removeObserver(this, themePreference);
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLBrowserController::setDocument(platform::Document *newDocument)
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    if (newDocument) {
        if (platform::UndoManager *manager = newDocument->undoManager()) {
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
    TLDocumentWindowController::setDocument(newDocument);
}

void TLBrowserController::syncWithDocument()
{
    QList<platform::KeyValueObject> content;
    if (const TLBrowserDocument *browser = browserDocument()) {
        for (const TLBrowserItemPtr &item : browser->items())
            content.append(item);
    }
    m_itemController->setContent(content);
    forgetProvidersOfRemovedItems();
    if (const TLBrowserDocument *browser = browserDocument()) {
        if (!browser->fileURL().isEmpty() || browser->legacyFile())
            itemStatusNeedsUpdate();
    }
    reloadItems(std::nullopt);
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    if (!m_savedSelection.isEmpty()) {
        const QVariant indexes = platform::KeyedUnarchiver::unarchivedObject(m_savedSelection, {QStringLiteral("NSIndexSet")});
        if (indexes.canConvert<platform::IndexSet>() && indexes.metaType() == QMetaType::fromType<platform::IndexSet>())
            m_itemController->setSelectionIndexes(indexes.value<platform::IndexSet>());
    }
    refreshItemCount();
}

void TLBrowserController::didPerformUndoAction()
{
    syncContentWithDocument();
    const bool restore = restoreWindowStates();
    for (const TLBrowserItemPtr &item : items())
        item->syncThumbnailWithWindowState(restore);
    m_itemController->rearrangeObjects();
    reloadItems(std::nullopt);
    installThumbnailTaskTimer();
    // Keywords that an undo brings back are known again (kept in the preferences: not those
    // of a protected browser).
    if (const TLBrowserDocument *browser = browserDocument(); browser && browser->encrypted())
        return;
    const QSet<QString> used = m_organiser->usedKeywords();
    QStringList keywords(used.cbegin(), used.cend());
    keywords.sort();
    TLKeywordList::shared()->addKeywords(keywords);
}

void TLBrowserController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    endThumbnailTasks();
    // The pipeline's consumer token goes with it: no results reach the closed window.
    m_pipeline.reset();
    if (TLPreferences::boolForKey(QStringLiteral("SaveBrowserState")))
        saveState();
    stopObserving();
    if (m_thumbnailView) {
        m_thumbnailView->setDataSource(nullptr);
        m_thumbnailView->setDelegate(nullptr);
    }
    m_reloadItemsTimer->stop();
    TLDocumentWindowController::windowWillClose();
}

void TLBrowserController::windowDidEndLiveResize()
{
    if (!isWindowLoaded())
        return;
    const platform::Window *shown = window();
    const platform::Rect content = shown->contentRectForFrameRect(shown->frame());
    TLPreferences::setObject(platform::stringFromSize(content.size), QStringLiteral("DefaultBrowserWindowSize"));
}

// MARK: Full screen

void TLBrowserController::windowWillEnterFullScreen()
{
    const platform::Window *shown = window();
    m_savedFSTopLeft = TopLeftOfRect(shown->frame());
    m_savedFSSize = shown->contentRectForFrameRect(shown->frame()).size;
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(true);
}

void TLBrowserController::windowWillExitFullScreen()
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(true);
}

void TLBrowserController::windowDidEnterFullScreen()
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(false);
}

void TLBrowserController::windowDidExitFullScreen()
{
    windowDidEnterFullScreen();
}

void TLBrowserController::windowDidFailToEnterFullScreen()
{
    windowDidEnterFullScreen();
}

void TLBrowserController::windowDidFailToExitFullScreen()
{
    windowDidEnterFullScreen();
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
    QList<TLBrowserItemPtr> shown;
    if (!m_thumbnailView)
        return shown;
    const QList<TLBrowserItemPtr> arranged = arrangedItems();
    for (const quint64 index : m_thumbnailView->indexesForVisibleItems()) {
        if (index < quint64(arranged.size()))
            shown.append(arranged.at(qsizetype(index)));
    }
    return shown;
}

bool TLBrowserController::hasSelection() const
{
    return !m_itemController->selectionIndexes().isEmpty();
}

QString TLBrowserController::itemCountString() const
{
    const qsizetype arranged = m_itemController->arrangedObjects().size();
    const qsizetype selected = qsizetype(m_itemController->selectionIndexes().count());
    const QString noun = arranged == 1 ? tr("item") : tr("items");
    if (selected != 0)
        return tr("%1 of %2 %3 selected").arg(selected).arg(arranged).arg(noun);
    return tr("%1 %2").arg(arranged).arg(noun);
}

QString TLBrowserController::itemIdentifier() const
{
    switch (m_displayMode) {
    case 3:
        return TLThumbnailCollectionView::metadataItemIdentifier;
    case 2:
        return TLThumbnailCollectionView::filenameItemIdentifier;
    default:
        return TLThumbnailCollectionView::imageItemIdentifier;
    }
}

std::optional<platform::Predicate> TLBrowserController::filterPredicate() const
{
    return m_arrangement->filterPredicate();
}

bool TLBrowserController::restoreWindowStates() const
{
    return m_viewSettings && m_viewSettings->drawRibbons();
}

int TLBrowserController::selectionTypes() const
{
    int types = 0;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (TLOpenTypes::isImageType(item->type()))
            types |= 1;
        else if (TLOpenTypes::isMovieType(item->type()))
            types |= 2;
    }
    return types;
}

bool TLBrowserController::canSetSelectionFilter() const
{
    const QList<TLBrowserItemPtr> selected = selectedItems();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const TLBrowserItemPtr &item) { return item->supertype() == QLatin1String("Image"); });
}

bool TLBrowserController::hasPendingThumbnails() const
{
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

QProgressBar *TLBrowserController::progressIndicator() const
{
    return m_progressIndicator;
}

void TLBrowserController::showThumbnailProgress(double fraction)
{
    if (!m_progressIndicator)
        return;
    m_progressIndicator->setValue(int(std::clamp(fraction, 0.0, 1.0) * m_progressIndicator->maximum()));
    m_progressIndicator->show();
}

void TLBrowserController::hideThumbnailProgress()
{
    if (m_progressIndicator)
        m_progressIndicator->hide();
}

std::optional<TLCountedSet<qint16>> TLBrowserController::representedVolumes() const
{
    TLCountedSet<qint16> volumesOfSelection;
    for (const TLBrowserItemPtr &item : selectedItems()) {
        if (item->volume() != 0)
            volumesOfSelection.add(item->volume());
    }
    return volumesOfSelection;
}

QVariantList TLBrowserController::selectionProperties() const
{
    QVariantList rows;
    const auto row = [](const QString &name, const QString &property) {
        return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("property"), property}};
    };
    const QList<TLBrowserItemPtr> selected = selectedItems();
    QStringList keywords = m_organiser->selectionKeywords();
    QCollator caseless;
    caseless.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(keywords.begin(), keywords.end(), caseless);
    const QString keywordsText = keywords.join(QStringLiteral(", "));
    if (selected.isEmpty()) {
        if (const TLBrowserDocument *browser = browserDocument()) {
            const QDateTime taken = browser->snapshotDate();
            if (taken.isValid())
                rows.append(row(QStringLiteral("Snapshot Taken"), TLDate::descriptionWithMediumFormat(taken)));
        }
        return rows;
    }
    if (selected.size() == 1) {
        const TLBrowserItemPtr &item = selected.first();
        for (const QString &text : {item->name(), item->parentPathForDisplay(), item->infoString(), keywordsText}) {
            if (!text.isEmpty())
                rows.append(row(QString(), text));
        }
        rows.append(row(QStringLiteral("\u2014"), QString()));
        rows.append(TLDocumentProperties::documentPropertiesFromMetadata(item->metadata()));
        return rows;
    }
    const QString volumesText = volumes().join(QStringLiteral(", "));
    if (!volumesText.isEmpty())
        rows.append(row(tr("Volumes"), volumesText));
    if (!keywordsText.isEmpty())
        rows.append(row(tr("Keywords"), keywordsText));
    return rows;
}

// MARK: Grid

quint64 TLBrowserController::numberOfItems(platform::CollectionView &)
{
    return quint64(m_itemController->arrangedObjects().size());
}

platform::CollectionViewItem *TLBrowserController::itemForIndex(platform::CollectionView &view, quint64 index)
{
    platform::CollectionViewItem *cell = view.makeItem(itemIdentifier(), index);
    const QList<platform::KeyValueObject> arranged = m_itemController->arrangedObjects();
    if (!cell || index >= quint64(arranged.size()))
        return cell;
    const auto item = std::dynamic_pointer_cast<TLBrowserItem>(arranged.at(qsizetype(index)));
    if (auto *thumbnailCell = dynamic_cast<TLThumbnailImageItem *>(cell))
        thumbnailCell->setRepresentedObject(item ? providerForItem(item) : nullptr);
    return cell;
}

TLBrowserThumbnailProvider *TLBrowserController::providerForItem(const TLBrowserItemPtr &item)
{
    std::shared_ptr<TLBrowserThumbnailProvider> &provider = m_providers[item.get()];
    if (!provider || provider->item() != item)
        provider = std::make_shared<TLBrowserThumbnailProvider>(item);
    return provider.get();
}

void TLBrowserController::forgetProvidersOfRemovedItems()
{
    for (auto it = m_providers.begin(); it != m_providers.end();) {
        if (!it.value()->item())
            it = m_providers.erase(it);
        else
            ++it;
    }
}

bool TLBrowserController::handleDoubleClick(QMouseEvent *)
{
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
    if (m_headerController && m_headerController->itemCountText())
        m_headerController->itemCountText()->setText(itemCountString());
    // A search that found nothing leaves a grid in which the view, zoom and order commands have
    // nothing to act on: the placard says so, beside the Clear button that ends it.
    if (m_searchResultsPlacard) {
        if (auto *title = m_searchResultsPlacard->findChild<QLabel *>(QStringLiteral("searchResultsTitle")))
            title->setText(m_arrangement->showingSearchResults() && arrangedItems().isEmpty() ? tr("No Search Results")
                                                                               : tr("Search Results"));
    }
}

void TLBrowserController::filterPredicateChanged()
{
    reloadItems(std::nullopt);
    refreshItemCount();
}

void TLBrowserController::selectionIndexesChanged()
{
    // A selection made here (not in the grid) shows in the grid too.
    if (m_thumbnailView && m_thumbnailView->selection().selectedIndexes() != m_itemController->selectionIndexes()) {
        platform::CollectionViewSelection &selection = m_thumbnailView->selection();
        selection.deselectAll();
        selection.selectItems(m_itemController->selectionIndexes());
        m_thumbnailView->viewport()->update();
    }
    refreshItemCount();
    noteMetadataChanged();
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
    Q_EMIT selectionChanged();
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
    installThumbnailTaskTimer();
    refreshItemCount();
}

// MARK: Menus

void TLBrowserController::makeContextMenu()
{
    auto *menu = new platform::Menu(QString(), window());
    const auto add = [](platform::Menu *into, const QString &title, const QString &action, int tag = 0) {
        auto *item = new platform::MenuItem(title, action, into);
        item->setTag(tag);
        into->addItem(item);
        return item;
    };
    const auto submenu = [menu](const QString &title) {
        auto *holder = new platform::MenuItem(title, QString(), menu);
        auto *inner = new platform::Menu(title, menu);
        holder->setSubmenu(inner);
        menu->addItem(holder);
        return inner;
    };
    add(menu, tr("Open"), TLBrowserAction::openSelection);
    add(menu, tr("Show Info"), TLAction::showInfoPopover);
    add(menu, tr("Show in File Manager"), TLBrowserAction::revealFileInFinder);
    add(menu, tr("Display Items in Folder"), TLBrowserAction::displaySiblings);
    add(menu, tr("Relink Selection…"), TLBrowserAction::relinkSelection);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    platform::Menu *labels = submenu(tr("Label"));
    add(labels, tr("None"), TLAction::setFileLabel, 0);
    // By name and colour, in the order of every label menu.
    for (const int label : TLLabelMenuDelegate::labelsInMenuOrder())
        add(labels, TLLabel::nameForLabel(label), TLAction::setFileLabel, label)
            ->setIcon(TLDrawnImage::iconWithImage(TLLabel::smallImageForLabel(label)));
    platform::Menu *ratings = submenu(tr("Rating"));
    for (int rating = 0; rating <= 5; ++rating)
        add(ratings, rating == 0 ? tr("None") : QString(rating, QChar(0x2605)), TLAction::setFileRating, rating);
    platform::Menu *keywords = submenu(tr("Keywords"));
    add(keywords, tr("Show Keywords Panel"), TLBrowserAction::showKeywordsPanel);
    keywords->setDelegate(keywordsMenuDelegate());
    add(menu, tr("Notes…"), TLBrowserAction::setSelectionNotes);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    platform::Menu *openWith = submenu(tr("Open With"));
    add(openWith, tr("Edit Applications…"), TLBrowserAction::editOpenWithApplications);
    auto *viewers = new TLExternalViewerMenuDelegate(openWith);
    viewers->setTarget(this);
    openWith->setDelegate(viewers);
    platform::Menu *moveTo = submenu(tr("Move To"));
    add(moveTo, tr("Show Destination Folders"), TLBrowserAction::showDestinationFoldersPanel);
    auto *folders = new TLDestinationFoldersMenuDelegate(moveTo);
    folders->setTarget(this);
    moveTo->setDelegate(folders);
    platform::Menu *transform = submenu(tr("Transform"));
    add(transform, tr("Rotate Left"), TLBrowserAction::rotateLeft);
    add(transform, tr("Rotate Right"), TLBrowserAction::rotateRight);
    add(transform, tr("Remove Transformations"), TLBrowserAction::removeTransformations);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    add(menu, tr("Move to Trash"), TLBrowserAction::moveFileToTrash);
    TLMenu::setAllItemsTargetWindow(menu, window());
    m_contextMenu = menu;
}

QMenu *TLBrowserController::menu()
{
    if (!m_contextMenu)
        return nullptr;
    m_shownContextMenu.reset(TLMenu::copyMenu(m_contextMenu, nullptr));
    platform::Menu *copy = m_shownContextMenu.get();
    const auto removeTopLevel = [copy](const QString &action) {
        for (platform::MenuItem *item : copy->items()) {
            if (item->actionName() == action)
                copy->removeItem(item);
        }
    };
    const qsizetype selected = m_itemController->selectionIndexes().count();
    if (selected != 1) {
        removeTopLevel(TLBrowserAction::revealFileInFinder);
        removeTopLevel(TLBrowserAction::displaySiblings);
    }
    if (selected == 0) {
        for (const QString &action :
             {TLBrowserAction::showDestinationFoldersPanel, TLBrowserAction::editOpenWithApplications,
              TLBrowserAction::removeTransformations, TLAction::setFileLabel, TLAction::setFileRating,
              TLBrowserAction::showKeywordsPanel}) {
            platform::Menu *holder = copy;
            if (TLMenu::indexOfItemWithAction(action, holder) < 0 || !holder || holder == copy)
                continue;
            for (platform::MenuItem *item : copy->items()) {
                if (item->submenu() == holder)
                    copy->removeItem(item);
            }
        }
        removeTopLevel(TLBrowserAction::setSelectionNotes);
        removeTopLevel(TLBrowserAction::relinkSelection);
        removeTopLevel(TLBrowserAction::moveFileToTrash);
    }
    TLMenu::removeExtraSeparators(copy);
    return copy;
}

TLMetadataProviders TLBrowserController::metadataProviders() const
{
    return TLMetadataProviderSets::forBrowserWindow(TLBrowserControllerMetadataSource(*this));
}

TLBrowserMenuFacts TLBrowserController::menuFacts() const
{
    TLBrowserMenuFacts facts;
    facts.onActiveSpace = !isWindowLoaded() || window()->isOnActiveSpace();
    facts.itemCount = m_itemController->content().size();
    facts.arrangedCount = m_itemController->arrangedObjects().size();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    facts.selectedCount = selected.size();
    if (selected.size() == 1)
        facts.selectedParentFolder = selected.first()->parentFolder();
    facts.displayMode = m_displayMode;
    facts.sortCriterion = m_arrangement->sortCriterion();
    const TLBrowserDocument *browser = browserDocument();
    facts.hasFile = browser && !browser->fileURL().isEmpty();
    facts.encrypted = browser && browser->encrypted();
    facts.drawRibbons = restoreWindowStates();
    facts.selectionLabels = m_organiser->selectionLabelsAndCount();
    facts.selectionRatings = m_organiser->selectionRatingsAndCount();
    facts.destinationFolderExists = [](int tag) {
        return !TLService<TLDestinationFoldersService>::shared().destinationFolderAtIndex(tag).isEmpty();
    };
    const int types = selectionTypes();
    facts.viewerCanOpenSelection = [types](int tag) {
        const TLExternalViewerController *viewers = TLExternalViewerController::sharedInstance();
        return viewers->isViewerAtIndexAvailable(tag) && viewers->viewerAtIndexCanOpenTypes(tag, types);
    };
    return facts;
}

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
