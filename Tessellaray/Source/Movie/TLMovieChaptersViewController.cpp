/*
 * Shows the chapters in a thumbnail grid and turns a click or key press into a jump of the movie.
 * The chapter items live here, in the order of the movie's chapters, so an index means the same in
 * the grid, the selection, the frame replies and the movie's tracks. The owner sets the chapters,
 * current chapter and cell size, then calls viewWillAppear() before and viewDidAppear() after
 * showing. Frames arrive through notifications, go into the shared chapter records and lead to a
 * redraw of the cells concerned. The selection is kept here as well as in the grid, and put back
 * after each reload.
 */
#include "Tessellaray/Source/Movie/TLMovieChaptersViewController.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Notifications/Notification.h"
#include "Shared/TLGeometry.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/Movie/TLMovieChapterViewItem.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"

#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

TLMovieChaptersViewController::TLMovieChaptersViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MovieChaptersView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_thumbnailView = new TLThumbnailCollectionView(this);
    m_thumbnailView->setObjectName(QStringLiteral("thumbnailView"));
    m_thumbnailView->setFrameShape(QFrame::NoFrame);
    m_thumbnailView->setAllowsMultipleSelection(false);
    m_thumbnailView->registerItemFactory(TLMovieChapterViewItem::identifier,
                                         [] { return std::make_unique<TLMovieChapterViewItem>(); });
    // Light text on a clear ground: the popover is dark.
    auto settings = std::make_shared<TLThumbnailViewSettings>();
    settings->applyTheme(TLThumbnailViewSettings::clearLightTextTheme);
    m_thumbnailView->setViewSettings(settings);
    m_thumbnailView->setDelegate(this);
    m_thumbnailView->setDataSource(this);
    column->addWidget(m_thumbnailView);
}

TLMovieChaptersViewController::~TLMovieChaptersViewController()
{
    // The grid is a child widget and is deleted by QWidget's destructor, when m_items and the
    // request are already gone. Cancelling and unhooking here keeps a late reply or a question
    // from the grid from reaching a half-destroyed object.
    parentWillClose();
    m_thumbnailView->setDataSource(nullptr);
    m_thumbnailView->setDelegate(nullptr);
}

void TLMovieChaptersViewController::setChapters(const QList<std::shared_ptr<TLMovieChapterItem::Chapter>> &chapters)
{
    for (const std::shared_ptr<TLMovieChapterItem::Chapter> &chapter : chapters)
        m_items.push_back(std::make_unique<TLMovieChapterItem>(chapter));
    m_thumbnailView->reloadData();
}

QList<TLMovieChapterItem *> TLMovieChaptersViewController::items() const
{
    QList<TLMovieChapterItem *> list;
    for (const std::unique_ptr<TLMovieChapterItem> &item : m_items)
        list.append(item.get());
    return list;
}

void TLMovieChaptersViewController::setCurrentChapter(qint64 index)
{
    // Stored even when it lies outside the list: viewWillAppear() checks the range again, and
    // followChapter() of the popover compares against it to see whether anything changed.
    m_currentChapter = index;
    for (const std::unique_ptr<TLMovieChapterItem> &item : m_items)
        item->setCurrentChapter(false);
    // Compared unsigned: a negative index marks nothing.
    if (quint64(index) < m_items.size())
        m_items[size_t(index)]->setCurrentChapter(true);
    // Before the popover is shown there is nothing to redraw, so the call made while it is being
    // built only sets the marks.
    if (window() && window()->isVisible())
        reloadItems(std::nullopt);
}

void TLMovieChaptersViewController::setSelectionIndex(std::optional<qint64> index)
{
    // The cast turns a negative index into a huge number, so one comparison rejects both ends;
    // with 5 items, -1 and 5 both clear the selection.
    m_selectionIndex = index && quint64(*index) < m_items.size() ? index : std::nullopt;
}

// MARK: Size

void TLMovieChaptersViewController::setItemSizeForMovieSize(platform::Size size)
{
    const platform::Size fitted = ScaleSizeUp(size, platform::Size{256, 256});
    // The extra 20 belong to the cell around the picture: a picture fitted to 256 by 144 gets a
    // cell of 276 by 164.
    m_itemSize = platform::Size{fitted.width + 20, fitted.height + 20};
    // The layout is changed as a copy and handed back, so the spacings and insets it already has
    // are kept.
    platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
    layout.setItemSize(QSize(int(std::lround(m_itemSize.width)), int(std::lround(m_itemSize.height))));
    m_thumbnailView->setCollectionViewLayout(layout);
}

QSize TLMovieChaptersViewController::columnsAndRows(qint64 count, bool wide)
{
    if (count > 5)
        return wide ? QSize(2, 3) : QSize(3, 2);
    // The smallest square that holds the count, less one row if that row would stay empty. For 5
    // chapters the side is 3, and 9 - 5 = 4 spare places cover a row of 3, which leaves 3 by 2;
    // for 3 chapters the side is 2 with one spare place, so it stays 2 by 2.
    const int side = int(std::ceil(std::sqrt(double(std::max<qint64>(count, 0)))));
    const int rows = side * side - count >= side ? side - 1 : side;
    return QSize(side, rows);
}

QSize TLMovieChaptersViewController::contentSize() const
{
    const platform::CollectionViewLayout &layout = m_thumbnailView->collectionViewLayout();
    const double w = m_itemSize.width;
    const double h = m_itemSize.height;
    // Cells of 276 by 164 count as wide, since 276 exceeds 1.5 * 164 = 246. More than five of them
    // show as 2 columns and 3 rows, the remainder being reached by scrolling.
    const QSize grid = columnsAndRows(qint64(m_items.size()), w > 1.5 * h);
    const QMargins inset = layout.sectionInset();
    double width = grid.width() * w + (grid.width() - 1) * layout.minimumInteritemSpacing() + inset.left() +
                   inset.right() + 20;
    const double height = grid.height() * h + (grid.height() - 1) * layout.minimumLineSpacing() + inset.top() + 20;
    // A scroller that takes room of its own widens the popover by its width.
    const QScrollBar *scroller = m_thumbnailView->verticalScrollBar();
    if (scroller && !scroller->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, scroller))
        width += scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

// MARK: Choosing

void TLMovieChaptersViewController::goToSelectedChapter()
{
    if (!m_selectionIndex || !m_representedObject)
        return;
    const qint64 index = *m_selectionIndex;
    // A chapter without a start has no place in the movie to go to, so choosing it leaves playback
    // alone.
    if (index < 0 || quint64(index) >= m_items.size() || !m_items[size_t(index)]->sourceItem()->start)
        return;
    m_representedObject->tracks()->setCurrentChapter(index);
}

bool TLMovieChaptersViewController::handleSingleClick(QMouseEvent *)
{
    goToSelectedChapter();
    // The event counts as handled even when no chapter could be chosen.
    return true;
}

bool TLMovieChaptersViewController::handleReturnOrEnterKey(QKeyEvent *)
{
    goToSelectedChapter();
    return true;
}

void TLMovieChaptersViewController::didSelectItems(TLThumbnailCollectionView *, const platform::IndexSet &indexes)
{
    // The grid allows one selected item, so the first index is the whole selection.
    if (!indexes.isEmpty())
        setSelectionIndex(qint64(indexes.firstIndex()));
}

void TLMovieChaptersViewController::didDeselectItems(TLThumbnailCollectionView *, const platform::IndexSet &indexes)
{
    // Only the loss of the remembered item clears it; if the grid reports the new selection before
    // the old one's loss, the new index survives.
    if (m_selectionIndex && indexes.contains(quint64(*m_selectionIndex)))
        m_selectionIndex.reset();
}

// MARK: Showing

void TLMovieChaptersViewController::viewWillAppear()
{
    // As unsigned, a negative current chapter also fails this test; the grid then opens with no
    // selection and unscrolled.
    if (quint64(m_currentChapter) >= m_items.size())
        return;
    // Selecting the current chapter gives Return and Enter a chapter to act on from the start.
    setSelectionIndex(m_currentChapter);
    const auto index = quint64(m_currentChapter);
    m_thumbnailView->applySelectionChange(m_thumbnailView->selection().selectOnly(index),
                                          platform::CollectionView::ScrollPosition::None);
    // The current chapter's row at the top.
    const QRect frame = m_thumbnailView->frameForItem(index);
    // Stepping back by the top inset keeps the section's margin visible above the row: with a row
    // at 400 and an inset of 10 the grid scrolls to 390.
    m_thumbnailView->scrollToPoint(
        QPoint(0, frame.top() - m_thumbnailView->collectionViewLayout().sectionInset().top()));
}

void TLMovieChaptersViewController::viewDidAppear()
{
    updateThumbnails();
}

void TLMovieChaptersViewController::setFrameGrabber(TLVideoFrameGrabber *grabber)
{
    m_frameRequest.setGrabber(grabber);
}

void TLMovieChaptersViewController::updateThumbnails()
{
    const bool needed = std::any_of(m_items.begin(), m_items.end(), [](const std::unique_ptr<TLMovieChapterItem> &item) {
        return item->sourceItem()->needsThumbnail;
    });
    const platform::MovieAsset *movie = m_representedObject ? m_representedObject->asset() : nullptr;
    // A token means a request of this showing is still running; a second one would fetch the same
    // frames again.
    if (!needed || !movie || m_frameRequest.token())
        return;
    // Without a grabber the thumbnails stay missing until the next update asks again.
    (void)m_frameRequest.start(*movie, {{TLStillpress::wantsChapterFramesKey, true}},
                               [this](const platform::Notification &note) { processVideoFrames(note); });
}

void TLMovieChaptersViewController::processVideoFrames(const platform::Notification &notification)
{
    // A notification that does not belong to the running request would carry indexes of some other
    // list.
    if (!m_frameRequest.isReplyOf(notification))
        return;
    const QVariantMap reply = notification.userInfo();
    QList<TLMovieChapterItem *> changed;
    for (const QVariant &entry : reply.value(TLStillpress::framesKey).toList()) {
        const QVariantMap frame = entry.toMap();
        const qint64 index = frame.value(TLStillpress::chapterIndexKey).toLongLong();
        const QByteArray picture = frame.value(TLStillpress::dataKey).toByteArray();
        // A chapter whose frame came back empty keeps its black picture and needsThumbnail, so a
        // later showing asks for it again.
        if (picture.isEmpty() || index < 0 || quint64(index) >= m_items.size())
            continue;
        TLMovieChapterItem *item = m_items[size_t(index)].get();
        // The record is shared with the popover's kept list, which is how the picture survives
        // this view.
        TLMovieChapterItem::Chapter &chapter = *item->sourceItem();
        if (!chapter.thumbnail)
            chapter.thumbnail = std::make_unique<TLThumbnail>();
        chapter.thumbnail->setSourceData(picture);
        chapter.needsThumbnail = false;
        changed.append(item);
    }
    // Frames may be spread over several replies; the request stays open until one carries the
    // completed key, whether or not that reply brings pictures.
    if (reply.contains(TLStillpress::completedKey))
        m_frameRequest.finish();
    if (!changed.isEmpty())
        reloadItems(changed);
}

void TLMovieChaptersViewController::reloadItems(const std::optional<QList<TLMovieChapterItem *>> &list)
{
    if (list) {
        platform::IndexSet indexes;
        for (const TLMovieChapterItem *item : *list) {
            for (size_t i = 0; i < m_items.size(); ++i) {
                // Cells are reused while scrolling, so an item may remember a cell that now shows
                // another chapter. Asking the grid what it has at this index confirms the match;
                // an item without a cell on screen needs no redraw, as itemForIndex() will hand
                // over its new picture.
                if (m_items[i].get() == item && item->viewItem() && m_thumbnailView->itemAtIndex(i) == item->viewItem())
                    indexes.addIndex(i);
            }
        }
        if (!indexes.isEmpty())
            m_thumbnailView->reloadItems(indexes);
    } else {
        m_thumbnailView->reloadData();
    }
    platform::IndexSet selected;
    if (m_selectionIndex)
        selected.addIndex(quint64(*m_selectionIndex));
    // Applied only when the grid's selection differs from the remembered one, and without
    // scrolling, so that pictures coming in do not move the view under the user.
    if (!(m_thumbnailView->selection().selectedIndexes() == selected))
        m_thumbnailView->applySelectionChange(selected.isEmpty() ? m_thumbnailView->selection().deselectAll()
                                                                 : m_thumbnailView->selection().selectOnly(selected.firstIndex()),
                                              platform::CollectionView::ScrollPosition::None);
}

void TLMovieChaptersViewController::parentWillClose()
{
    m_frameRequest.cancel();
}

// MARK: The grid's data

quint64 TLMovieChaptersViewController::numberOfItems(platform::CollectionView &)
{
    return m_items.size();
}

platform::CollectionViewItem *TLMovieChaptersViewController::itemForIndex(platform::CollectionView &view, quint64 index)
{
    // The cast relies on the factory the constructor registered under this identifier, which makes
    // cells of this class.
    auto *cell = static_cast<TLMovieChapterViewItem *>(view.makeItem(TLMovieChapterViewItem::identifier, index));
    if (cell && index < m_items.size()) {
        TLMovieChapterItem *item = m_items[size_t(index)].get();
        cell->setRepresentedObject(item);
        // Lets reloadItems() find the cell again when the chapter's picture arrives.
        item->setViewItem(cell);
    }
    return cell;
}
