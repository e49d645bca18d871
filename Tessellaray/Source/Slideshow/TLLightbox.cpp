/*
 * Shows the open document windows as a grid and hands over to the one chosen. showWindow() fills
 * m_itemController, sizes the window by the item count, shows it and then starts observing; the
 * notifications bring later changes in through reloadItems() and windowClosing(), or end the show
 * through close(). The controller holds both the items and the selection: the grid reads the items
 * through the data source methods and reports its selection back through didSelectItems() and
 * didDeselectItems(). Both close() and windowDidClose() end in stopObserving() and tearDown(),
 * which empties the controller.
 */
#include "Tessellaray/Source/Slideshow/TLLightbox.h"

#include "Platform/Documents/Document.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowNotifications.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailGridFit.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"
#include "Tessellaray/Source/Slideshow/TLLightboxItem.h"
#include "Tessellaray/Source/Slideshow/TLLightboxWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

// Room around the grid: 20 points on each side of the screen's space, 20 beside the columns,
// and below the rows.
constexpr int screenMargin = 20;
constexpr int sideMargin = 2 * 20;
constexpr int bottomMargin = 78;

// The QPointer turns null by itself when the lightbox is deleted, so isVisible() and
// dismissShared() then find none and do not follow a dangling pointer.
QPointer<TLLightbox> &sharedLightbox()
{
    static QPointer<TLLightbox> lightbox;
    return lightbox;
}

// The context menu of an image, movie or browser window.
QMenu *contextMenuOfController(platform::WindowController *controller)
{
    // The casts look for an interface the controller also implements, and the first one found
    // decides. A controller with none of the three gives null, which menu() takes as no menu.
    if (const auto *image = dynamic_cast<const TLImageViewDelegate *>(controller))
        return image->menu();
    if (const auto *movie = dynamic_cast<const TLMovieViewDelegate *>(controller))
        return movie->menu();
    if (auto *grid = dynamic_cast<TLThumbnailCollectionViewDelegate *>(controller))
        return grid->menu();
    return nullptr;
}

} // namespace

TLLightbox *TLLightbox::sharedInstance()
{
    if (!sharedLightbox())
        sharedLightbox() = new TLLightbox;
    return sharedLightbox();
}

bool TLLightbox::isVisible()
{
    const TLLightbox *lightbox = sharedLightbox();
    return lightbox && lightbox->isShown();
}

void TLLightbox::dismissShared()
{
    if (TLLightbox *lightbox = sharedLightbox())
        lightbox->dismiss();
}


TLLightbox::TLLightbox() : platform::WindowController(nullptr, QCoreApplication::instance()) {}

TLLightbox::~TLLightbox()
{
    stopObserving();
    // The grid has this object as its data source and must not ask it for items once it is being
    // destroyed.
    if (m_thumbnailView)
        m_thumbnailView->setDataSource(nullptr);
}

QList<std::shared_ptr<TLLightboxItem>> TLLightbox::arrangedItems() const
{
    // Positions here match the grid's indexes as long as the controller holds only lightbox items,
    // which is all that populate() puts in. An object of another type would be skipped here but
    // still counted by numberOfItems().
    QList<std::shared_ptr<TLLightboxItem>> items;
    for (const platform::KeyValueObject &object : m_itemController.arrangedObjects()) {
        if (auto item = std::dynamic_pointer_cast<TLLightboxItem>(object))
            items.append(std::move(item));
    }
    return items;
}

TLThumbnailCollectionView *TLLightbox::thumbnailView() const
{
    // Asking for the window brings about loadWindow(), which sets m_thumbnailView.
    window();
    return m_thumbnailView;
}

bool TLLightbox::isShown() const
{
    // The loaded test comes first, because window() would otherwise build the window just to say
    // whether it is visible.
    return isWindowLoaded() && window()->isVisible() && !window()->isClosed();
}

void TLLightbox::loadWindow()
{
    auto *shown = new TLLightboxWindow(this);
    m_thumbnailView = new TLThumbnailCollectionView(shown);
    m_thumbnailView->setFrameShape(QFrame::NoFrame);
    m_thumbnailView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbnailView->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                                         [] { return std::make_unique<TLThumbnailImageItem>(); });
    // This is a copy, so the changes count only once it is set on the view again. resize() and
    // idealThumbSize() read the insets and gaps back from there, so a change made here carries
    // over to the window's size.
    platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
    layout.setSectionInset(QMargins(10, 10, 10, 10));
    layout.setMinimumInteritemSpacing(10);
    layout.setMinimumLineSpacing(10);
    m_thumbnailView->setCollectionViewLayout(layout);
    m_thumbnailView->setDelegate(this);
    m_thumbnailView->setDataSource(this);
    shown->setCentralWidget(m_thumbnailView);
    setWindow(shown);
}

void TLLightbox::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    std::shared_ptr<TLThumbnailViewSettings> settings = TLThumbnailViewSettings::thumbnailViewSettings();
    settings->applyTheme(TLThumbnailViewSettings::clearLightTextTheme);
    m_thumbnailView->setViewSettings(settings);
    // Another filter changes which items have which index, so the whole grid is drawn again. The
    // window keeps its size. While hidden there is nothing to draw, and the next showWindow()
    // reloads in any case.
    connect(&m_itemController, &platform::ArrayController::filterPredicateChanged, this, [this] {
        if (isShown())
            reloadItems(std::nullopt);
    });
}

void TLLightbox::showWindow()
{
    if (!window())
        return;
    // The cell side and the window's size depend on the number of items, so populate() has to come
    // before resize().
    populate();
    resize();
    m_thumbnailView->setFocus();
    platform::WindowController::showWindow();
    // Besides drawing the cells, this selects the front document window's item and scrolls to it.
    reloadItems(std::nullopt);
    // Last, because a key window notification that arrives while the lightbox is being shown would
    // close it again.
    startObserving();
}

void TLLightbox::dismiss()
{
    const TLApplication *app = TLApplication::sharedApplication();
    // Read before close(), since afterwards the lightbox no longer counts as the key window.
    const bool wasKey = app && isWindowLoaded() && app->keyWindow() == window();
    close();
    // As a closing key window leaves the keyboard to the main one; the window system alone
    // may give it to nobody.
    if (platform::Window *front = wasKey ? app->frontDocumentWindow() : nullptr)
        front->makeKeyAndOrderFront();
}

void TLLightbox::close()
{
    // Observing ends before the window closes, so the key window change this causes does not call
    // close() a second time.
    stopObserving();
    platform::WindowController::close();
    tearDown();
}

void TLLightbox::windowDidClose()
{
    // When close() started this, the same two steps may run twice. stopObserving() then returns at
    // once, and tearDown() empties what is already empty.
    stopObserving();
    tearDown();
}

void TLLightbox::tearDown()
{
    // Emptied before the reload below, so that numberOfItems() answers 0 and the grid drops its
    // cells.
    m_itemController.setContent({});
    // No cell may keep showing an item that is gone.
    if (m_thumbnailView)
        m_thumbnailView->reloadData();
    // menu() pointed these at a document window's controller, which may go away once the lightbox
    // is closed.
    m_labelMenuDelegate.setTarget(nullptr);
    m_ratingMenuDelegate.setTarget(nullptr);
}

void TLLightbox::startObserving()
{
    // showWindow() can be called while the lightbox is already up; without this test each
    // notification would be handled twice.
    if (m_observing)
        return;
    m_observing = true;
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // A window coming to the front or going to the back, or a sheet, takes over from the
    // lightbox.
    for (const QString &name : {platform::WindowDidBecomeKeyNotification, platform::WindowDidResignKeyNotification,
                                platform::WindowWillBeginSheetNotification}) {
        // Plain close() and not dismiss(), which could bring the front document window forward
        // over the window that is taking over.
        center->addObserver(this, name, nullptr, [this](const platform::Notification &) { close(); });
    }
    center->addObserver(this, platform::WindowWillCloseNotification, nullptr,
                        [this](const platform::Notification &notification) { windowClosing(notification.sender()); });
    // One changed thumbnail redraws the whole grid, and reloadItems() also puts the selection and
    // the scroll position back to the front document window's item.
    center->addObserver(this, TLThumbnailChanged, nullptr,
                        [this](const platform::Notification &) { reloadItems(std::nullopt); });
}

void TLLightbox::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLLightbox::windowClosing(QObject *closing)
{
    // Leads from the closing window through its controller to the document. A window without one
    // has no item here and is ignored.
    const auto *shown = qobject_cast<platform::Window *>(closing);
    const platform::WindowController *controller = shown ? shown->windowController() : nullptr;
    const platform::Document *document = controller ? controller->document() : nullptr;
    if (!document)
        return;
    for (const platform::KeyValueObject &object : m_itemController.content()) {
        const auto *item = dynamic_cast<const TLLightboxItem *>(object.get());
        if (!item || item->document() != document)
            continue;
        // The content changes while the loop runs over it, so both paths below return and never go
        // on to the next item.
        m_itemController.removeObjects({object});
        if (m_itemController.content().isEmpty()) {
            close();
            return;
        }
        // The cells let go of the item now; the selection waits until the window has gone and
        // another one is at the front.
        m_thumbnailView->reloadData();
        // With this as the context object, the call is dropped if the lightbox is deleted first.
        // isShown() is asked again because it may have been closed in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (isShown())
                reloadItems(std::nullopt);
        });
        return;
    }
}

void TLLightbox::populate()
{
    QList<platform::KeyValueObject> items;
    if (const TLApplication *app = TLApplication::sharedApplication()) {
        const bool alphabetically = TLPreferences::boolForKey(SortWindowMenuAlphabetically);
        for (platform::Window *shown : app->documentWindowsSortedAlphabetically(alphabetically)) {
            const platform::WindowController *controller = shown->windowController();
            platform::Document *document = controller ? controller->document() : nullptr;
            // A cast of null gives null, so this one test leaves out windows without a controller
            // or document as well as documents of another kind.
            if (dynamic_cast<DocumentConforming *>(document))
                items.append(TLLightboxItem::lightboxItemWithDocument(document));
        }
    }
    m_itemController.setContent(items);
}

QSize TLLightbox::columnsAndRowsForCount(qint64 count)
{
    // At least one column and one row even for no items, so resize() gets a usable size and its
    // gap counts, such as columns minus 1, never fall below zero.
    return TLThumbnailGridFit::columnsAndRowsForCount(count).expandedTo(QSize(1, 1));
}

int TLLightbox::verticalScrollerWidth() const
{
    // Scroll bars that show only while scrolling take no room.
    if (m_thumbnailView->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, m_thumbnailView))
        return 0;
    // The size hint is used because the bar's present width says little while it is hidden.
    return m_thumbnailView->verticalScrollBar()->sizeHint().width();
}

int TLLightbox::idealThumbSize() const
{
    const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // On a screen with 1920 by 1040 points available, 1880 by 1000 remain after the margin. With
    // insets of 10 and a scroll bar of 16, the height left for rows is 1000 - 10 - 78 = 912 and
    // the width for columns is 1880 - 10 - 10 - 40 - 16 = 1804. resize() adds the same insets and
    // margins back, so the two must change together.
    const platform::Rect space =
        documents->availableWindowSpaceOnScreen(window()->screen()).insetBy(screenMargin, screenMargin);
    const QMargins inset = m_thumbnailView->collectionViewLayout().sectionInset();
    const double height = space.size.height - inset.top() - bottomMargin;
    // Without this width a narrow screen would cut off the columns the grid needs.
    const double width = space.size.width - inset.left() - inset.right() - sideMargin - verticalScrollerWidth();
    const int columns = columnsAndRowsForCount(m_itemController.arrangedObjects().size()).width();
    return TLThumbnailGridFit::thumbSideForSpace(height, width, columns, m_thumbnailView->collectionViewLayout());
}

void TLLightbox::resize()
{
    platform::Window *shown = window();
    // The cell is larger than the thumbnail by the fixed cellMargin.
    const int cell = idealThumbSize() + TLThumbnailGridFit::cellMargin;
    platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
    layout.setItemSize(QSize(cell, cell));
    m_thumbnailView->setCollectionViewLayout(layout);
    const QSize grid = columnsAndRowsForCount(m_itemController.arrangedObjects().size());
    const QMargins inset = layout.sectionInset();
    // With cells of 200, gaps and insets of 10, no scroll bar width and a grid of 4 by 3, the
    // width is 800 + 30 + 10 + 10 + 40 = 890 and the height is 600 + 20 + 10 + 78 = 708.
    const int width = grid.width() * cell + (grid.width() - 1) * layout.minimumInteritemSpacing() + inset.left()
                      + inset.right() + sideMargin + verticalScrollerWidth();
    const int height = grid.height() * cell + (grid.height() - 1) * layout.minimumLineSpacing() + inset.top()
                       + bottomMargin;
    shown->resize(width, height);
    TLDocumentController::sharedDocumentController()->centerWindow(shown, shown->screen());
}

void TLLightbox::reloadItems(const std::optional<QList<TLLightboxItem *>> &items)
{
    if (!m_thumbnailView)
        return;
    const QList<std::shared_ptr<TLLightboxItem>> arranged = arrangedItems();
    // A list limits the redraw to its items that have a cell at the moment; the others get theirs
    // through itemForIndex() when the grid asks. An empty list redraws nothing, but the selection
    // below is still set anew.
    if (items) {
        platform::IndexSet indexes;
        for (qsizetype index = 0; index < arranged.size(); ++index) {
            if (items->contains(arranged.at(index).get()) && m_thumbnailView->itemAtIndex(quint64(index)))
                indexes.addIndex(quint64(index));
        }
        if (!indexes.isEmpty())
            m_thumbnailView->reloadItems(indexes);
    } else {
        m_thumbnailView->reloadData();
    }

    const TLApplication *app = TLApplication::sharedApplication();
    const platform::Window *front = app ? app->frontDocumentWindow() : nullptr;
    std::optional<quint64> selected;
    // Testing front in the condition matters: with no front window, an item whose window is gone
    // would otherwise match, null against null.
    for (qsizetype index = 0; front && index < arranged.size(); ++index) {
        if (arranged.at(index)->window() == front) {
            selected = quint64(index);
            break;
        }
    }
    // While this is set, didSelectItems() and didDeselectItems() ignore what the grid reports.
    // Otherwise they would edit the controller's selection, which is set here directly.
    m_syncingSelection = true;
    if (selected) {
        m_itemController.setSelectionIndexes(platform::IndexSet(*selected));
        m_thumbnailView->applySelectionChange(m_thumbnailView->selection().selectOnly(*selected),
                                              platform::CollectionView::ScrollPosition::None);
        m_thumbnailView->updateSelectionAnchor();
        // Its row at the top of the visible area.
        const QRect frame = m_thumbnailView->frameForItem(*selected);
        // The top inset is taken off so that the gap above the row stays visible. With cells of
        // 200 and gaps and insets of 10, the second row begins at 220 and the grid scrolls to 210;
        // the first begins at 10 and scrolls to 0.
        m_thumbnailView->scrollToPoint(
            QPoint(0, frame.top() - m_thumbnailView->collectionViewLayout().sectionInset().top()));
    } else {
        m_itemController.setSelectionIndexes({});
        m_thumbnailView->applySelectionChange(m_thumbnailView->selection().deselectAll(),
                                              platform::CollectionView::ScrollPosition::None);
    }
    m_syncingSelection = false;
}

void TLLightbox::orderFrontSelectedItem()
{
    const platform::IndexSet selection = m_itemController.selectionIndexes();
    const QList<std::shared_ptr<TLLightboxItem>> arranged = arrangedItems();
    // With several items selected the lowest index counts. The range test covers a selection that
    // has outlived its items.
    if (selection.isEmpty() || selection.firstIndex() >= quint64(arranged.size()))
        return;
    platform::Window *target = arranged.at(qsizetype(selection.firstIndex()))->window();
    if (!target)
        return;
    const TLApplication *app = TLApplication::sharedApplication();
    // A window already at the front needs no reordering, so dismiss() closes the lightbox and
    // gives the keyboard back to it.
    if (app && app->frontDocumentWindow() == target) {
        dismiss();
        return;
    }
    // The window becoming key closes the lightbox.
    target->makeKeyAndOrderFront();
    // Still shown means that no key window notification has closed it, so it is closed here.
    if (isShown())
        close();
}

quint64 TLLightbox::numberOfItems(platform::CollectionView &)
{
    return quint64(m_itemController.arrangedObjects().size());
}

platform::CollectionViewItem *TLLightbox::itemForIndex(platform::CollectionView &view, quint64 index)
{
    // The cast relies on loadWindow() having registered a factory that makes TLThumbnailImageItem
    // for this identifier. The cell is given a plain pointer, so the item has to stay in the
    // controller for as long as the cell shows it.
    auto *cell = static_cast<TLThumbnailImageItem *>(view.makeItem(TLThumbnailCollectionView::imageItemIdentifier, index));
    const QList<std::shared_ptr<TLLightboxItem>> arranged = arrangedItems();
    if (cell && index < quint64(arranged.size()))
        cell->setRepresentedObject(arranged.at(qsizetype(index)).get());
    return cell;
}

bool TLLightbox::handleSingleClick(QMouseEvent *)
{
    // Works from the controller's selection and not from the click's position, so the grid must
    // have reported the clicked item through didSelectItems() beforehand.
    orderFrontSelectedItem();
    return true;
}

bool TLLightbox::handleReturnOrEnterKey(QKeyEvent *)
{
    orderFrontSelectedItem();
    return true;
}

QMenu *TLLightbox::menu()
{
    const platform::IndexSet selection = m_itemController.selectionIndexes();
    const QList<std::shared_ptr<TLLightboxItem>> arranged = arrangedItems();
    // Anything but one selected item, or an index past the end, gives no menu.
    if (selection.count() != 1 || selection.firstIndex() >= quint64(arranged.size()))
        return nullptr;
    const platform::Document *document = arranged.at(qsizetype(selection.firstIndex()))->document();
    if (!document || document->windowControllers().isEmpty())
        return nullptr;
    // The last controller decides both which menu appears and which window its commands reach.
    platform::WindowController *controller = document->windowControllers().last();
    auto *menu = qobject_cast<platform::Menu *>(contextMenuOfController(controller));
    if (!menu)
        return nullptr;
    // The commands act on the document's window, not on the lightbox, which is key.
    TLMenu::setAllItemsTargetWindow(menu, controller->window());
    m_labelMenuDelegate.setTarget(controller);
    m_ratingMenuDelegate.setTarget(controller);
    platform::Menu *holder = menu;
    if (TLMenu::indexOfItemWithAction(TLAction::setFileLabel, holder) >= 0 && holder)
        holder->setDelegate(&m_labelMenuDelegate);
    // The first search may have changed holder, so the second starts from the whole menu again.
    holder = menu;
    if (TLMenu::indexOfItemWithAction(TLAction::setFileRating, holder) >= 0 && holder)
        holder->setDelegate(&m_ratingMenuDelegate);
    return menu;
}

void TLLightbox::didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    if (m_syncingSelection)
        return;
    // The grid's indexes are added to the selection already held and do not replace it.
    platform::IndexSet selection = m_itemController.selectionIndexes();
    for (const auto &[first, length] : indexes.ranges())
        selection.addIndexesInRange(first, length);
    m_itemController.setSelectionIndexes(selection);
    view->updateSelectionAnchor();
}

void TLLightbox::didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    if (m_syncingSelection)
        return;
    platform::IndexSet selection = m_itemController.selectionIndexes();
    // A range of first 3 and length 2 removes the indexes 3 and 4; the end is not included.
    for (const auto &[first, length] : indexes.ranges()) {
        for (quint64 index = first; index < first + length; ++index)
            selection.removeIndex(index);
    }
    m_itemController.setSelectionIndexes(selection);
    view->updateSelectionAnchor();
}
