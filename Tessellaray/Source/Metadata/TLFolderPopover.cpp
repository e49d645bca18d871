/*
 * Fills a popover grid with one item per file and keeps requesting the thumbnails still missing
 * until none is left to ask for. Records come in through a folder walk or a ready list, become
 * owned items, and are arranged into the ordered list of plain pointers that the grid's indexes
 * refer to. Showing sets up the grid, order, selection and service token before the timer starts,
 * because a tick without a token does nothing. Replies come back by item number rather than index,
 * so re-sorting between request and reply does no harm. Closing gives up the token, then the grid,
 * then the object itself.
 */
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/CollectionView/Popover.h"
#include "Platform/Documents/Document.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/Collation.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLFolderPopoverDelegate.h"
#include "Tessellaray/Source/Metadata/TLFolderPopoverItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailGridFit.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Added to the thumbnail side to get the side of a cell, so a thumbnail of 100 gets a cell of 100
// plus this margin.
constexpr int cellMargin = TLThumbnailGridFit::cellMargin;
constexpr int actionBarHeight = 40;     // the strip of the action button under the grid
constexpr int extraWidth = 50;
constexpr int parallelPerTick = 3;
constexpr int serializedPerTick = 1;

// Every item of every popover of the process gets the next number, so a reply can never
// reach an item of another popover.
quint32 nextItemID()
{
    static quint32 counter = 0;
    // Incrementing first makes 1 the first number handed out, so 0 doesn't turn up unless the
    // 32-bit counter wraps. The counter has no lock, which is one reason items must be made on the
    // main thread.
    return ++counter;
}

// Hands a document window controller what it answers of the popover's delegate operations.
class WindowControllerDelegate : public TLFolderPopoverDelegate
{
public:
    // The controller is held through a QPointer and may be destroyed before the popover. Each call
    // below therefore tests it first and does nothing once it has gone.
    explicit WindowControllerDelegate(TLDocumentWindowController *controller) : m_controller(controller) {}

    void quickLookItemClicked(const QVariantMap &sourceItem) override
    {
        if (m_controller)
            m_controller->quickLookItemClicked(sourceItem);
    }
    void quickLookWillClose() override
    {
        if (m_controller)
            m_controller->quickLookWillClose();
    }
    void quickLookDidClose() override
    {
        if (m_controller)
            m_controller->quickLookDidClose();
    }

private:
    QPointer<TLDocumentWindowController> m_controller;
};

// The anchor as the Part of the window it stands for: near the top-left corner of a window's
// content, else the whole view.
QRect anchorRectForView(QWidget *view)
{
    // The cast gives null when the view's window is not a QMainWindow, and the view's full
    // rectangle is used then as well.
    const auto *window = qobject_cast<QMainWindow *>(view->window());
    if (window && window->centralWidget() == view)
        return QRect(13, 2, 2, 2);
    return view->rect();
}

} // namespace

// Returns the popover before anything is on screen: loading starts here and the callback shows it
// later. The delegate is kept as a plain pointer, so the caller has to keep it alive until the
// popover has closed, or hand it over with adoptDelegate.
TLFolderPopover *TLFolderPopover::quickLookFolder(const QString &folder, const std::optional<TLOpenTypes> &types,
                                                  const QString &referenceFile, QWidget *parentView,
                                                  TLFolderPopoverDelegate *delegate)
{
    if (!parentView)
        return nullptr;
    auto *popover = new TLFolderPopover(referenceFile);
    popover->setDelegate(delegate);
    // Set before the load starts, since the callback clears it. While it is true,
    // closeWithAnimation drops the popover instead of asking a popover that isn't showing to
    // close.
    popover->m_waitingForFolder = true;
    popover->loadFolder(folder, types, [popover, anchor = QPointer<QWidget>(parentView)] {
        popover->m_waitingForFolder = false;
        // The anchor can be destroyed during the walk, which turns the QPointer null. The popover
        // then deletes itself without any show or close call to the delegate.
        if (anchor)
            popover->showRelativeToRect(anchorRectForView(anchor), anchor);
        else
            popover->deleteLater();
    });
    return popover;
}

TLFolderPopover *TLFolderPopover::quickLookItems(const QVariantList &items, const QString &referenceFile,
                                                 QMenu *actionMenu, QWidget *parentView,
                                                 TLFolderPopoverDelegate *delegate)
{
    if (!parentView)
        return nullptr;
    auto *popover = new TLFolderPopover(referenceFile);
    popover->setDelegate(delegate);
    // The menu has to be in place before showing: popoverWillShow looks at it to decide whether to
    // sort. With a menu the items keep the order they were handed in, without one the stored
    // sorting applies.
    popover->setActionMenu(actionMenu);
    popover->loadItems(items);
    popover->showRelativeToRect(parentView->rect(), parentView);
    return popover;
}

TLFolderPopover *TLFolderPopover::showForController(const QString &folder, const std::optional<TLOpenTypes> &types,
                                                    const QString &referenceFile, QWidget *anchor,
                                                    TLDocumentWindowController *controller)
{
    // The adapter is made first and lent by pointer, then ownership moves into the popover. Moving
    // a unique_ptr leaves the object where it is, so the pointer already set stays valid. If no
    // popover was made, the adapter is freed on return.
    auto delegate = std::make_unique<WindowControllerDelegate>(controller);
    TLFolderPopover *popover = quickLookFolder(folder, types, referenceFile, anchor, delegate.get());
    if (popover)
        popover->adoptDelegate(std::move(delegate));
    return popover;
}

TLFolderPopover::TLFolderPopover(const QString &referenceFile, QObject *parent)
    : QObject(parent)
    , m_referenceFile(referenceFile)
    , m_parallel(TLThumbnailClientController::defaultController())
    , m_serialized(TLThumbnailClientController::serializedController())
{
    buildView();
}

TLFolderPopover::~TLFolderPopover()
{
    // A popover destroyed without closing still holds its token and observer, and the observer's
    // callback captures this object. After a normal close the token is already 0 and this does
    // nothing.
    unregisterConsumer();
    if (m_popover) {
        // Disconnected before the delete so that no close signal can run popoverWillClose or
        // popoverDidClose on an object being destroyed. After a normal close the pointer is null
        // and the block is skipped.
        m_popover->disconnect(this);
        m_thumbnailView->setDataSource(nullptr);
        delete m_popover;
    }
}

void TLFolderPopover::adoptDelegate(std::unique_ptr<TLFolderPopoverDelegate> delegate)
{
    // Assigning destroys a delegate adopted earlier, so the plain pointer is renewed right after
    // it.
    m_ownedDelegate = std::move(delegate);
    m_delegate = m_ownedDelegate.get();
}

// Has to run before showing. Unregistering goes to whichever clients are set at that time, so a
// swap while a token is held would release the token at clients that never received it.
void TLFolderPopover::setThumbnailClients(TLThumbnailClientController *parallel, TLThumbnailClientController *serialized)
{
    m_parallel = parallel;
    m_serialized = serialized;
}

// Runs once, from the constructor, and builds everything without showing it. The grid gets its
// delegate here but no data source, which is set when the popover is about to show and removed
// when it has closed.
void TLFolderPopover::buildView()
{
    m_popover = new platform::Popover();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_thumbnailView = new TLThumbnailCollectionView(content);
    m_thumbnailView->setFrameShape(QFrame::NoFrame);
    // itemForIndex casts what it gets for this identifier to TLThumbnailImageItem without a check,
    // so this factory has to go on making that type.
    m_thumbnailView->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                                         [] { return std::make_unique<TLThumbnailImageItem>(); });
    m_thumbnailView->setDelegate(this);
    layout->addWidget(m_thumbnailView, 1);
    m_actionButton = new QToolButton(content);
    m_actionButton->setPopupMode(QToolButton::InstantPopup);
    m_actionButton->setAutoRaise(true);
    m_actionButton->setText(tr("Sort"));
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 0, 10, 0);
    bar->addWidget(m_actionButton);
    bar->addStretch(1);
    auto *barWidget = new QWidget(content);
    barWidget->setFixedHeight(actionBarHeight);
    barWidget->setLayout(bar);
    layout->addWidget(barWidget);
    m_popover->setContentWidget(content);

    m_sortingMenu = new QMenu(m_actionButton);
    auto *group = new QActionGroup(m_sortingMenu);
    const auto addSorting = [this, group](const QString &title, int tag) {
        QAction *action = m_sortingMenu->addAction(title);
        action->setCheckable(true);
        action->setData(tag);
        group->addAction(action);
        // Listens to triggered rather than toggled because setChecked in updateActionButton emits
        // toggled but not triggered. Ticking the current entry therefore doesn't call setSorting
        // again.
        connect(action, &QAction::triggered, this, [this, tag] { setSorting(tag); });
    };
    addSorting(tr("Sort by Name"), sortByName);
    addSorting(tr("Sort by Date"), sortByDate);

    connect(m_popover, &platform::Popover::willClose, this, &TLFolderPopover::popoverWillClose);
    connect(m_popover, &platform::Popover::didClose, this, &TLFolderPopover::popoverDidClose);
}

// A caller's menu replaces the sorting menu altogether. Otherwise the tick follows the stored
// preference: 6 ticks the date entry, and any other value, such as 0 or 3, ticks the name entry.
void TLFolderPopover::updateActionButton()
{
    if (m_actionMenu) {
        m_actionButton->setMenu(m_actionMenu);
        return;
    }
    m_actionButton->setMenu(m_sortingMenu);
    const int sorting = TLPreferences::intForKey(QuickLookSorting);
    for (QAction *action : m_sortingMenu->actions())
        action->setChecked(action->data().toInt() == (sorting == sortByDate ? sortByDate : sortByName));
}

// Appends without re-sorting, so callers add all their items and then call arrange. The returned
// pointer stays good when the vector grows, because only the unique_ptr moves and not the item.
TLFolderPopoverItem *TLFolderPopover::addItem(const QVariantMap &record)
{
    auto item = std::make_unique<TLFolderPopoverItem>(record);
    item->setQuickLookID(nextItemID());
    TLFolderPopoverItem *added = item.get();
    m_items.push_back(std::move(item));
    return added;
}

void TLFolderPopover::loadFolder(const QString &folder, const std::optional<TLOpenTypes> &types,
                                 std::function<void()> loaded)
{
    TLFileIterator::cachedIteratorForDirectory(folder, types.value_or(TLOpenTypes()), false)
        ->collectFiles(-1, {}, true, this,
                       [this, loaded = std::move(loaded)](const TLFileIterator::Collection &walked) {
                           // The items are in place before the callback runs, so quickLookFolder
                           // shows a popover that already knows its count and can find the
                           // reference file.
                           addFolderItems(walked.files);
                           if (loaded)
                               loaded();
                       });
}

void TLFolderPopover::addFolderItems(const QList<QVariantMap> &files)
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    for (const QVariantMap &file : files) {
        TLFolderPopoverItem *item = addItem(file);
        platform::Document *document = documents ? documents->documentForPath(item->path()) : nullptr;
        // Casting a null pointer gives null, so a file that isn't open and a document of another
        // kind both fall through to the service request below.
        auto *conforming = dynamic_cast<DocumentConforming *>(document);
        if (conforming && conforming->thumbnail())
            item->setSharedThumbnail(conforming->thumbnail());
        else
            item->setThumbnailNeedsUpdate(TLOpenTypes::supertypeForType(item->type()) != QLatin1String("Sound"));
        item->setOpen(document != nullptr);
    }
    arrange();
}

// Adds to what is already loaded and flags each record, whatever its type. Unlike a folder's
// files, these are not matched with open documents.
void TLFolderPopover::loadItems(const QVariantList &items)
{
    for (const QVariant &record : items)
        addItem(record.toMap())->setThumbnailNeedsUpdate(true);
    arrange();
}

// Rebuilds the order from the loading order each time, so equal dates or names fall back to that
// order and not to the previous sorting. With the initial value of -1 neither sort runs and the
// loading order stands. Dates run oldest first.
void TLFolderPopover::arrange()
{
    m_arranged.clear();
    for (const auto &item : m_items)
        m_arranged.append(item.get());
    if (m_sorting == sortByDate) {
        std::stable_sort(m_arranged.begin(), m_arranged.end(), [](const TLFolderPopoverItem *a, const TLFolderPopoverItem *b) {
            return a->mdate() < b->mdate();
        });
    } else if (m_sorting >= 0) {
        std::stable_sort(m_arranged.begin(), m_arranged.end(), [](const TLFolderPopoverItem *a, const TLFolderPopoverItem *b) {
            return platform::Collation::compareFileNames(a->name(), b->name()) < 0;
        });
    }
}

bool TLFolderPopover::isThumbnailTimerRunning() const
{
    return m_thumbnailTaskTimer && m_thumbnailTaskTimer->isActive();
}

QList<TLFolderPopoverItem *> TLFolderPopover::visibleItems() const
{
    QList<TLFolderPopoverItem *> items;
    for (const quint64 index : m_thumbnailView->indexesForVisibleItems()) {
        // Indexes past the end of the list are dropped, so an index the grid still reports for an
        // item no longer there can't read outside the list.
        if (index < quint64(m_arranged.size()))
            items.append(m_arranged.at(qsizetype(index)));
    }
    return items;
}

// Searches from the end, so if a path occurs at 2 and at 7 the answer is 7. The result is a
// position in the current order and goes stale with the next arrange.
std::optional<qint64> TLFolderPopover::indexOfItemWithPath(const QString &path) const
{
    for (qsizetype i = m_arranged.size() - 1; i >= 0; --i) {
        if (m_arranged.at(i)->path() == path)
            return qint64(i);
    }
    return std::nullopt;
}

// Searches the owned items and not the arranged list, so the order doesn't matter. An unknown
// number gives null.
TLFolderPopoverItem *TLFolderPopover::itemWithID(quint32 identifier) const
{
    for (const auto &item : m_items) {
        if (item->quickLookID() == identifier)
            return item.get();
    }
    return nullptr;
}

std::optional<qint64> TLFolderPopover::selectionIndex() const
{
    const std::optional<quint64> first = m_thumbnailView->firstSelectedItem();
    if (!first)
        return std::nullopt;
    return qint64(*first);
}

void TLFolderPopover::openSelection()
{
    const std::optional<qint64> index = selectionIndex();
    if (!index || *index < 0 || *index >= m_arranged.size() || !m_delegate)
        return;
    // The delegate is offered the position first. If it answers false, it gets the item's source
    // record instead, so one choice is taken up one way or the other but not both.
    if (!m_delegate->quickLookItemClickedAtIndex(qint32(*index)))
        m_delegate->quickLookItemClicked(m_arranged.at(qsizetype(*index))->sourceItem());
}

void TLFolderPopover::closeWithAnimation(bool animate)
{
    if (m_waitingForFolder) {
        // Never shown, so nobody hears of a close: whoever keeps it learns through QPointer.
        m_waitingForFolder = false;
        deleteLater();
        return;
    }
    if (m_popover)
        m_popover->close(animate);
}

void TLFolderPopover::sortBy(int sorting)
{
    // The selection follows its item into the new order.
    TLFolderPopoverItem *selected = nullptr;
    // Remembers the item itself because its index changes: an item at 5 by name may be at 0 by
    // date, and 0 is then selected again.
    if (const std::optional<qint64> index = selectionIndex(); index && *index < m_arranged.size())
        selected = m_arranged.at(qsizetype(*index));
    m_sorting = sorting == sortByDate ? sortByDate : sortByName;
    arrange();
    // The grid must take in the new order before the selection is applied, since the index
    // selected below counts in that order. No scrolling happens here; callers that want the item
    // in view call revealSelectedItem.
    m_thumbnailView->reloadData();
    if (selected) {
        m_thumbnailView->applySelectionChange(
            m_thumbnailView->selection().selectOnly(quint64(m_arranged.indexOf(selected))),
            platform::CollectionView::ScrollPosition::None);
        m_thumbnailView->updateSelectionAnchor();
    }
}

void TLFolderPopover::setSorting(int sorting)
{
    if (m_actionMenu)
        return;
    sortBy(sorting);
    revealSelectedItem();
    // Stored before updateActionButton runs, because that method reads the preference back to
    // place the tick.
    TLPreferences::setInt(sorting, QuickLookSorting);
    updateActionButton();
}

void TLFolderPopover::revealSelectedItem()
{
    const std::optional<qint64> index = selectionIndex();
    if (!index)
        return;
    // The selected item's row at the top.
    const QRect frame = m_thumbnailView->frameForItem(quint64(*index));
    // Stops short by the top inset so that the gap above the row stays visible: a row starting at
    // 250 with an inset of 10 scrolls to 240.
    m_thumbnailView->scrollToPoint(QPoint(0, frame.top() - m_thumbnailView->collectionViewLayout().sectionInset().top()));
}

void TLFolderPopover::reloadItems(const std::optional<QList<TLFolderPopoverItem *>> &items)
{
    if (items) {
        platform::IndexSet indexes;
        for (TLFolderPopoverItem *item : *items) {
            const qsizetype index = m_arranged.indexOf(item);
            // Items without a cell at the moment are left out. They need no redraw, since
            // itemForIndex hands the cell its item when one is made.
            if (index >= 0 && m_thumbnailView->itemAtIndex(quint64(index)))
                indexes.addIndex(quint64(index));
        }
        if (!indexes.isEmpty())
            m_thumbnailView->reloadItems(indexes);
    } else {
        m_thumbnailView->reloadData();
    }
}

int TLFolderPopover::idealThumbSizeForHeight(double availableHeight, const platform::CollectionViewLayout &layout)
{
    return TLThumbnailGridFit::thumbSideForSpace(availableHeight - (layout.sectionInset().top() + 40), std::nullopt, 1,
                                                 layout);
}

// Measures the screen holding the popover's window if that window is visible, else the first
// screen. Without a document controller the screen's visible frame is used, and without any screen
// an empty rectangle.
int TLFolderPopover::idealThumbSize() const
{
    QWidget *window = m_popover ? m_popover->window() : nullptr;
    std::optional<platform::Screen> screen;
    if (window && window->isVisible())
        screen = TLScreen::screenWithRect(platform::Screen::fromQtGlobal(window->frameGeometry()));
    if (!screen && !platform::Screen::screens().isEmpty())
        screen = platform::Screen::screens().first();
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    const platform::Rect space =
        documents ? documents->availableWindowSpaceOnScreen(screen) : (screen ? screen->visibleFrame() : platform::Rect());
    return idealThumbSizeForHeight(space.insetBy(20, 20).size.height, m_thumbnailView->collectionViewLayout());
}

QSize TLFolderPopover::columnsAndRowsForCount(qint64 count)
{
    return TLThumbnailGridFit::columnsAndRowsForCount(count);
}

void TLFolderPopover::resize()
{
    const int side = idealThumbSize() + cellMargin;
    platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
    layout.setItemSize(QSize(side, side));
    m_thumbnailView->setCollectionViewLayout(layout);
    // An empty popover keeps the room of one cell, showing an empty grid.
    const QSize grid = columnsAndRowsForCount(m_arranged.size()).expandedTo(QSize(1, 1));
    const QMargins inset = layout.sectionInset();
    const int scroller = m_thumbnailView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_thumbnailView);
    // With 4 columns of side 100, spacing 10 and side insets of 8, this gives 400 + 30 + 16 + 50 =
    // 496 plus the scroll bar. The gaps number one fewer than the columns, which is another reason
    // the grid is at least 1 by 1.
    const int width = grid.width() * side + (grid.width() - 1) * layout.minimumInteritemSpacing() + inset.left()
                      + inset.right() + extraWidth + scroller;
    const int height = grid.height() * side + (grid.height() - 1) * layout.minimumLineSpacing() + inset.top()
                       + actionBarHeight;
    m_popover->setContentSize(QSize(width, height));
}

void TLFolderPopover::showRelativeToRect(const QRect &anchorRect, QWidget *anchor)
{
    if (!anchor || !m_popover)
        return;
    popoverWillShow();
    m_popover->showRelativeToRect(anchorRect.isEmpty() ? anchor->rect() : anchorRect, anchor,
                                  platform::Popover::Edge::Above);
    popoverDidShow();
}

// The order matters. The data source comes before anything that lays out or reloads the grid,
// sorting comes before the reference file is looked up because the lookup returns a position, and
// the cells are sized before scrolling to that position. The token is taken last, ready for the
// timer that popoverDidShow starts.
void TLFolderPopover::popoverWillShow()
{
    if (m_delegate)
        m_delegate->quickLookWillShow();
    auto settings = std::make_shared<TLThumbnailViewSettings>();
    settings->applyTheme(TLThumbnailViewSettings::themeForCurrentAppearance() == TLThumbnailViewSettings::darkTheme
                             ? TLThumbnailViewSettings::clearLightTextTheme
                             : TLThumbnailViewSettings::clearTheme);
    m_thumbnailView->setViewSettings(settings);
    m_thumbnailView->setDataSource(this);
    resize();
    if (!m_actionMenu)
        sortBy(TLPreferences::intForKey(QuickLookSorting));
    updateActionButton();
    selectReferenceFile();
    registerConsumer();
}

// A reference file that isn't among the items leaves the selection as it is.
void TLFolderPopover::selectReferenceFile()
{
    const std::optional<qint64> index = indexOfItemWithPath(m_referenceFile);
    if (!index)
        return;
    m_thumbnailView->applySelectionChange(m_thumbnailView->selection().selectOnly(quint64(*index)),
                                          platform::CollectionView::ScrollPosition::None);
    m_thumbnailView->updateSelectionAnchor();
    revealSelectedItem();
}

void TLFolderPopover::popoverDidShow()
{
    if (m_delegate)
        m_delegate->quickLookDidShow();
    if (!m_thumbnailTaskTimer) {
        m_thumbnailTaskTimer = new QTimer(this);
        m_thumbnailTaskTimer->setInterval(100);
        connect(m_thumbnailTaskTimer, &QTimer::timeout, this, &TLFolderPopover::updateThumbnails);
    }
    m_thumbnailTaskTimer->start();
}

void TLFolderPopover::popoverWillClose()
{
    if (m_delegate)
        m_delegate->quickLookWillClose();
    // From here on the token is 0, so a late call of updateThumbnails or thumbnailsProcessed
    // returns at once.
    unregisterConsumer();
    delete m_thumbnailTaskTimer;
    m_thumbnailTaskTimer = nullptr;
    // The records belong to the folder walk or the slideshow; the numbers were ours.
    for (const auto &item : m_items)
        item->removeQuickLookID();
}

void TLFolderPopover::popoverDidClose()
{
    if (m_popover) {
        // The grid outlives this call because its popover is deleted later, from the event loop,
        // so it must stop asking this object for items now. Clearing the pointer keeps the
        // destructor from deleting the popover a second time.
        m_thumbnailView->setDataSource(nullptr);
        m_popover->deleteLater();
        m_popover = nullptr;
    }
    if (m_delegate)
        m_delegate->quickLookDidClose();
    // Whoever kept the popover hears of its end through QPointer.
    deleteLater();
}

void TLFolderPopover::registerConsumer()
{
    if (m_token != 0 || !m_parallel || !m_serialized)
        return;
    m_token = m_parallel->registerConsumer();
    // Both services share the token issued by the parallel one, so a single observer covers the
    // replies of both. A token already held makes this method return early, which prevents a
    // second registration.
    m_serialized->registerConsumerWithToken(m_token);
    platform::NotificationCenter::defaultCenter()->addObserver(
        &m_observer, TLThumbnailsProcessedNotification, TLThumbnailClientController::tokenObject(m_token),
        [this](const platform::Notification &) { thumbnailsProcessed(); });
}

void TLFolderPopover::unregisterConsumer()
{
    if (m_token == 0)
        return;
    platform::NotificationCenter::defaultCenter()->removeObserver(&m_observer);
    if (m_parallel == TLThumbnailClientController::defaultController()
        && m_serialized == TLThumbnailClientController::serializedController()) {
        // The shared pair is released in one call. Clients set by setThumbnailClients are released
        // one by one.
        TLThumbnailClientController::unregisterConsumerShared(m_token);
    } else {
        m_parallel->unregisterConsumer(m_token);
        m_serialized->unregisterConsumer(m_token);
    }
    m_token = 0;
}

void TLFolderPopover::updateThumbnails()
{
    if (m_token == 0)
        return;
    const QVariantMap options{
        {TLPinwheel::sizeKey, qint64(TLPreferences::intForKey(QuickLookThumbnailSize))},
        {TLPinwheel::qualityKey, double(TLPreferences::floatForKey(ThumbnailQuality))}};
    QVariantList parallel;
    QVariantList serialized;
    bool visibleInParallel = false;
    const QList<TLFolderPopoverItem *> visible = visibleItems();
    const auto walk = [&](const QList<TLFolderPopoverItem *> &items, bool areVisible) {
        for (TLFolderPopoverItem *item : items) {
            // Either list being full ends the tick. Two parallel items followed by a serialized
            // one send 2 + 1 requests, even though the parallel list had room for a third. Ten
            // parallel items go out as 3, 3, 3 and 1 over four ticks while the service has room.
            if (parallel.size() >= parallelPerTick || serialized.size() >= serializedPerTick)
                return false;
            if (item->thumbnail() || !item->thumbnailNeedsUpdate() || item->thumbnailQueued())
                continue;
            bool isMovie = false;
            const bool serialize = TLThumbnailClientController::shouldSerializeType(item->type(), item->path(), &isMovie);
            TLThumbnailClientController *client = serialize ? m_serialized : m_parallel;
            // A full service skips the item without marking it, so a later tick tries again, and
            // the walk goes on to items the other service may take.
            if (!client->canQueue())
                continue;
            QVariantMap request{{TLPinwheel::pathKey, item->path()},
                                {TLPinwheel::itemIDKey, qint64(item->quickLookID())},
                                {TLPinwheel::isMovieKey, isMovie}};
            if (!item->crop().isEmpty())
                request.insert(TLPinwheel::cropRectKey, item->crop());
            (serialize ? serialized : parallel).append(request);
            visibleInParallel = visibleInParallel || (!serialize && areVisible);
            // Marked as soon as it is listed, so neither the second walk, which meets the visible
            // items again, nor the next tick asks twice.
            item->setThumbnailQueued(true);
        }
        return true;
    };
    if (walk(visible, true))
        walk(m_arranged, false);
    if (!parallel.isEmpty())
        m_parallel->queueItems(parallel, m_token, options, visibleInParallel);
    if (!serialized.isEmpty())
        m_serialized->queueItems(serialized, m_token, options, false);
    // Nothing asked although both services had room: every item has been asked for.
    if (parallel.isEmpty() && serialized.isEmpty() && m_parallel->canQueue() && m_serialized->canQueue()) {
        delete m_thumbnailTaskTimer;
        m_thumbnailTaskTimer = nullptr;
    }
}

void TLFolderPopover::thumbnailsProcessed()
{
    if (m_token == 0)
        return;
    // Collects from both services whichever of them posted, since the notification carries only
    // the shared token here.
    const QVariantList replies =
        m_parallel->processedItemsForConsumer(m_token) + m_serialized->processedItemsForConsumer(m_token);
    QList<TLFolderPopoverItem *> changed;
    for (const QVariant &value : replies) {
        const QVariantMap reply = value.toMap();
        TLFolderPopoverItem *item = itemWithID(quint32(reply.value(TLPinwheel::itemIDKey).toLongLong()));
        if (!item)
            continue;
        auto thumbnail = std::make_shared<TLThumbnail>(reply.value(TLPinwheel::thumbnailDataKey).toByteArray());
        // A transform the item already has wins over the orientation embedded in the file. The
        // embedded one is stored only if it changes something, and a reply without metadata reads
        // as orientation 0.
        if (const std::optional<TLTransform> kept = item->transform()) {
            thumbnail->setTransform(*kept);
        } else {
            const QVariantMap metadata = reply.value(TLPinwheel::metadataKey).toMap();
            const TLTransform embedded = TLTransform::transformWithEmbeddedOrientation(
                int(metadata.value(platform::ImageProperties::orientation).toLongLong()));
            if (embedded.transformed()) {
                item->setTransform(embedded);
                thumbnail->setTransform(embedded);
            }
        }
        if (reply.contains(TLPinwheel::durationKey))
            item->setDurationString(reply.value(TLPinwheel::durationKey).toString());
        item->setThumbnail(thumbnail);
        item->setThumbnailQueued(false);
        changed.append(item);
    }
    if (!changed.isEmpty())
        reloadItems(changed);
}

quint64 TLFolderPopover::numberOfItems(platform::CollectionView &)
{
    return quint64(m_arranged.size());
}

platform::CollectionViewItem *TLFolderPopover::itemForIndex(platform::CollectionView &view, quint64 index)
{
    auto *cell = static_cast<TLThumbnailImageItem *>(view.makeItem(TLThumbnailCollectionView::imageItemIdentifier, index));
    // An index past the end leaves the cell without an item instead of reading outside the list.
    if (cell && index < quint64(m_arranged.size()))
        cell->setRepresentedObject(m_arranged.at(qsizetype(index)));
    return cell;
}

// The event isn't looked at: what opens is the grid's first selected item, and true is returned
// even when nothing is selected.
bool TLFolderPopover::handleSingleClick(QMouseEvent *)
{
    openSelection();
    return true;
}

bool TLFolderPopover::handleReturnOrEnterKey(QKeyEvent *)
{
    openSelection();
    return true;
}
