/*
 * Turns keyboard, mouse, tool tip and context menu events on a grid of thumbnails into selection
 * changes and delegate calls. The selection object works out a change, applySelectionChange()
 * takes it in, and selectionDidChange() passes what changed on to the delegate. A click spans two
 * events: the press leaves a count in m_pressClickCount, and the release uses it up. The delegate
 * may be null, so it is tested before each use. idealBoundsForFrame() stands apart: it only reads
 * the layout, the item count and the scroll bar, and changes nothing.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"

#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <cmath>

using platform::SelectionChange;

const QString TLThumbnailCollectionView::imageItemIdentifier = QStringLiteral("ThumbnailImageItem");
const QString TLThumbnailCollectionView::filenameItemIdentifier = QStringLiteral("ThumbnailFilenameItem");
const QString TLThumbnailCollectionView::metadataItemIdentifier = QStringLiteral("ThumbnailMetadataItem");

TLThumbnailCollectionView::TLThumbnailCollectionView(QWidget *parent)
    : platform::CollectionView(parent)
{
}

TLThumbnailCollectionView::~TLThumbnailCollectionView() = default;

void TLThumbnailCollectionView::setViewSettings(std::shared_ptr<TLThumbnailViewSettings> settings)
{
    // Null is accepted: the grid then has no settings, and the background colour set last stays.
    m_viewSettings = std::move(settings);
    if (m_viewSettings)
        setBackgroundColor(m_viewSettings->backgroundColor());
    // Cells look up these settings while drawing, so a repaint is enough for colours and fonts.
    // What a cell copied in resetConnections(), such as its ribbon image, stays until that runs
    // again.
    viewport()->update();
}

// Expands each (first, length) range into its indexes, in the order the selection gives the
// ranges: (3, 2) adds 3 and 4. An empty selection gives an empty list.
QList<quint64> TLThumbnailCollectionView::sortedSelectionIndexPaths() const
{
    QList<quint64> indexes;
    for (const auto &[first, length] : selection().selectedIndexes().ranges()) {
        for (quint64 index = first; index < first + length; ++index)
            indexes.append(index);
    }
    return indexes;
}

void TLThumbnailCollectionView::selectFirstItem()
{
    applySelectionChange(selection().selectFirstItem());
}

void TLThumbnailCollectionView::selectLastItem()
{
    applySelectionChange(selection().selectLastItem());
}

void TLThumbnailCollectionView::selectItemAtPoint(QPoint viewportPoint)
{
    applySelectionChange(selection().selectItemForMenu(indexAtPoint(viewportPoint)));
}

void TLThumbnailCollectionView::selectRange(quint64 from, quint64 to)
{
    applySelectionChange(selection().selectRange(from, to));
}

platform::Rect TLThumbnailCollectionView::idealBoundsForFrame(const platform::Rect &frame) const
{
    const platform::CollectionViewLayout &layout = collectionViewLayout();
    const double iw = layout.itemSize().width();
    const double ih = layout.itemSize().height();
    const QMargins inset = layout.sectionInset();
    const double interitem = layout.minimumInteritemSpacing();
    const double line = layout.minimumLineSpacing();

    // An empty grid is sized as if it held 6 items. The upper bound keeps the count within 32
    // bits, so c * c below cannot overflow 64 bits.
    const qint64 m = numberOfItems() == 0 ? 6 : qint64(qMin<quint64>(numberOfItems(), quint64(INT32_MAX)));
    double width = frame.size.width - 2.0 * (inset.left() + inset.right());
    const double height = frame.size.height - 2.0 * inset.top();
    // A scroll bar that is switched off or floats over the content takes no width; otherwise its
    // width is taken off here and added back to the result.
    const bool overlay = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                         || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    const double scroller = overlay ? 0 : verticalScrollBar()->sizeHint().width();
    width -= scroller;

    // How many cells the frame has room for. The 2 by 2 stands only when an item side is 0, which
    // would otherwise risk a division by zero.
    qint32 cols = 2;
    qint32 rows = 2;
    if (iw != 0)
        cols = qint32(qBound(0.0, std::trunc(width / (interitem + iw)), double(INT32_MAX)));
    if (ih != 0)
        rows = qint32(qBound(0.0, std::trunc(height / (line + ih)), double(INT32_MAX)));
    // A frame too small for one item still shows one.
    cols = qMax(1, cols);
    rows = qMax(1, rows);

    // The near-square start: 7 items give c = 3 and r = 3; 6 items give c = 3 and, as 9 - 6 leaves
    // a whole row empty, r = 2.
    qint64 c = qint64(std::ceil(std::sqrt(double(m))));
    qint64 r = c * c - m >= c ? c - 1 : c;
    // Too many rows for the frame: add columns until the rows fit or the columns run out. With 20
    // items, 3 rows and 8 columns of room, 5 by 4 becomes 6 by 4, then 7 by 3.
    while (r > rows && c < cols) {
        ++c;
        r = (m + c - 1) / c;
    }
    cols = qint32(qMin<qint64>(cols, c));
    rows = qint32(qMin<qint64>(rows, r));
    // At most one column more than rows, so a low, wide frame does not give one long strip: the 7
    // by 3 above ends as 4 by 3, and the other items are left to scrolling.
    cols = qMin(cols, rows + 1);

    // Spacing lies only between cells, so there is one gap fewer than there are columns or rows.
    const double w = iw * cols + interitem * (cols - 1) + scroller;
    const double h = ih * rows + line * (rows - 1);
    return platform::Rect(0, 0, w + inset.left() + inset.right(), h + inset.top());
}

void TLThumbnailCollectionView::moveUp()
{
    platform::CollectionView::moveUp();
    obscureCursor();
}

void TLThumbnailCollectionView::moveDown()
{
    platform::CollectionView::moveDown();
    obscureCursor();
}

void TLThumbnailCollectionView::moveLeft()
{
    platform::CollectionView::moveLeft();
    obscureCursor();
}

void TLThumbnailCollectionView::moveRight()
{
    platform::CollectionView::moveRight();
    obscureCursor();
}

void TLThumbnailCollectionView::moveUpAndModifySelection()
{
    // ScrollPosition::None leaves the scrolling to scrollSelectionIntoView(), which moves the grid
    // only when no selected item is wholly visible.
    applySelectionChange(selection().moveUpAndModifySelection(), ScrollPosition::None);
    scrollSelectionIntoView();
}

void TLThumbnailCollectionView::moveDownAndModifySelection()
{
    applySelectionChange(selection().moveDownAndModifySelection(), ScrollPosition::None);
    scrollSelectionIntoView();
}

void TLThumbnailCollectionView::moveLeftAndModifySelection()
{
    // Without multiple selection there is nothing to extend, so the key changes neither the
    // selection nor the pointer.
    if (!allowsMultipleSelection())
        return;
    platform::CollectionView::moveLeftAndModifySelection();
    if (!selection().selectedIndexes().isEmpty())
        obscureCursor();
}

void TLThumbnailCollectionView::moveRightAndModifySelection()
{
    if (!allowsMultipleSelection())
        return;
    const SelectionChange change = selection().moveRightAndModifySelection();
    applySelectionChange(change);
    // Shrinking from the left leaves the pointer where it is.
    if (change.deselected.isEmpty() && !selection().selectedIndexes().isEmpty())
        obscureCursor();
}

void TLThumbnailCollectionView::scrollPageUp()
{
    platform::CollectionView::scrollPageUp();
    obscureCursor();
}

void TLThumbnailCollectionView::scrollPageDown()
{
    platform::CollectionView::scrollPageDown();
    obscureCursor();
}

void TLThumbnailCollectionView::scrollToBeginningOfDocument()
{
    platform::CollectionView::scrollToBeginningOfDocument();
    obscureCursor();
}

void TLThumbnailCollectionView::scrollToEndOfDocument()
{
    platform::CollectionView::scrollToEndOfDocument();
    obscureCursor();
}

void TLThumbnailCollectionView::deleteBackward()
{
    // The pointer is hidden only when the delegate reports that it handled the key.
    if (m_delegate && m_delegate->handleDeleteKey(this))
        obscureCursor();
}

// Deselected items are reported before selected ones, so a delegate that tracks the selection
// drops the old items first. An empty set is not reported.
void TLThumbnailCollectionView::selectionDidChange(const SelectionChange &change)
{
    if (!m_delegate)
        return;
    if (!change.deselected.isEmpty())
        m_delegate->didDeselectItems(this, change.deselected);
    if (!change.selected.isEmpty())
        m_delegate->didSelectItems(this, change.selected);
}

void TLThumbnailCollectionView::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // The event's text is tested as well as its key, so text starting with character 13 or 3
    // counts whatever the key code is.
    const bool returnOrEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                               || text.startsWith(QChar(13)) || text.startsWith(QChar(3));
    if (returnOrEnter) {
        if (m_delegate && m_delegate->handleReturnOrEnterKey(event))
            event->accept();
        else
            event->ignore(); // on to the next responder
        // Return and Enter never reach the base class, even when the delegate declines them.
        return;
    }
    platform::CollectionView::keyPressEvent(event);
}

void TLThumbnailCollectionView::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so that the shift-click and right-button paths, which return early, leave 0
    // and their release reports no click.
    m_pressClickCount = 0;
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ShiftModifier)
        && allowsMultipleSelection()) {
        applySelectionChange(selection().shiftClick(indexAtPoint(event->position().toPoint())));
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The menu applies to the item under the mouse, or to the whole selection it is in.
        selectItemAtPoint(event->position().toPoint());
        event->accept();
        return;
    }
    platform::CollectionView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressClickCount = 1;
}

void TLThumbnailCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so the press handling has to run from
    // here. The count becomes 2 only if that was a plain left press; a shifted double click stays
    // at 0. The first click's release has already been reported as a single click.
    mousePressEvent(event);
    if (m_pressClickCount == 1)
        m_pressClickCount = 2;
}

void TLThumbnailCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    platform::CollectionView::mouseReleaseEvent(event);
    // The count is taken and cleared before the delegate runs, so one press reports at most one
    // click, and a release of another button clears it too.
    const int clicks = m_pressClickCount;
    m_pressClickCount = 0;
    if (!m_delegate || event->button() != Qt::LeftButton)
        return;
    if (clicks == 1)
        m_delegate->handleSingleClick(event);
    else if (clicks == 2)
        m_delegate->handleDoubleClick(event);
}

void TLThumbnailCollectionView::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse request selected its item at the press already.
    QMenu *menu = m_delegate ? m_delegate->menu() : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    // popup() returns at once, so the menu has to outlive this call; it stays the delegate's.
    menu->popup(event->globalPos());
    event->accept();
}

bool TLThumbnailCollectionView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return platform::CollectionView::viewportEvent(event);
    // Tool tip requests end here: over empty space (a negative index), another kind of cell or a
    // cell without a text, a tip still showing is hidden.
    auto *help = static_cast<QHelpEvent *>(event);
    const qint64 index = indexAtPoint(help->pos());
    const auto *cell = index < 0 ? nullptr : dynamic_cast<const TLThumbnailImageItem *>(itemAtIndex(quint64(index)));
    if (cell && !cell->toolTip().isEmpty())
        QToolTip::showText(help->globalPos(), cell->toolTip(), viewport());
    else
        QToolTip::hideText();
    return true;
}

// Does nothing if one selected item is wholly visible; a partly visible one does not count.
// Otherwise, when the last selected item ends above the visible area, the grid scrolls to that
// one, and in other cases to the first.
void TLThumbnailCollectionView::scrollSelectionIntoView()
{
    const QRect visible = visibleRect();
    const platform::IndexSet &selected = selection().selectedIndexes();
    if (selected.isEmpty())
        return;
    for (quint64 index : indexesForVisibleItems()) {
        if (selected.contains(index) && visible.contains(frameForItem(index)))
            return;
    }
    // The selected item nearest the visible area.
    const quint64 target = frameForItem(selected.lastIndex()).bottom() < visible.top() ? selected.lastIndex()
                                                                                        : selected.firstIndex();
    scrollToItem(target);
}
