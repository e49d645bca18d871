/*
 * Shows a scrolling grid while keeping cells only for the items in view. layoutVisibleItems() is
 * the centre: scrolling, resizing and reloading all end there. It asks the data source for missing
 * cells, which makeItem() parks in m_made; accepted cells move to m_visible, and recycle() puts
 * those no longer needed into m_reusable. Keys and clicks ask m_selection for a change, which
 * applySelectionChange() scrolls to and announces, while the selection's observer updates the
 * visible cells.
 */
#include "Platform/CollectionView/CollectionView.h"

#include "Platform/CollectionView/CollectionViewItem.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace platform {

CollectionViewDataSource::~CollectionViewDataSource() = default;

CollectionView::CollectionView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // bring back a hidden pointer.
    viewport()->setMouseTracking(true);
    // Every cell paints its whole frame over the background we fill; Qt need not clear first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Whatever changes the selection (a click here, Select All, a filter cleared elsewhere),
    // the cells show it at once.
    m_selection.setObserver([this] { showSelectedItems(); });
}

CollectionView::~CollectionView() = default;

void CollectionView::showSelectedItems()
{
    // Visible cells are enough: a cell made later reads its state from m_selection in makeItem().
    for (auto &[index, item] : m_visible)
        item->setSelected(m_selection.isSelected(index));
}

void CollectionView::registerItemFactory(const QString &identifier, ItemFactory factory)
{
    // A second registration replaces the first, but cells already waiting for reuse under the
    // identifier are still handed out before the new factory is called.
    m_factories.insert(identifier, std::move(factory));
}

// The view keeps ownership through m_made, and the returned pointer is only for setting the cell
// up. A cell that is not placed goes back for reuse at the end of the next layout pass.
CollectionViewItem *CollectionView::makeItem(const QString &identifier, quint64 index)
{
    std::unique_ptr<CollectionViewItem> item;
    auto pool = m_reusable.find(identifier);
    if (pool != m_reusable.end() && !pool->second.empty()) {
        item = std::move(pool->second.back());
        pool->second.pop_back();
    } else {
        const auto factory = m_factories.constFind(identifier);
        if (factory == m_factories.constEnd() || !*factory)
            return nullptr;
        item = (*factory)();
        if (!item)
            return nullptr;
        // Set once, when the cell is new: recycle() later uses the identifier to choose the pool
        // the cell returns to.
        item->m_identifier = identifier;
        item->m_collectionView = this;
    }
    item->m_index = qint64(index);
    item->m_selected = m_selection.isSelected(index);
    item->m_highlightState = CollectionViewItem::HighlightState::None;
    CollectionViewItem *made = item.get();
    // If a cell was already made for this index and not yet placed, it goes back for reuse, so the
    // pointer returned for it earlier no longer stands for the item.
    auto previous = m_made.find(index);
    if (previous != m_made.end()) {
        recycle(std::move(previous->second));
        m_made.erase(previous);
    }
    m_made.emplace(index, std::move(item));
    return made;
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    // The data source is not owned. Null is allowed and leaves the view with no items.
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setCollectionViewLayout(const CollectionViewLayout &layout)
{
    m_layout = layout;
    m_selection.setColumns(m_layout.columnsForWidth(viewport()->width()));
    updateScrollBars();
    layoutVisibleItems();
}

void CollectionView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    viewport()->update();
}

void CollectionView::reloadData()
{
    // The order matters. Old cells go first, because the layout pass asks only for indexes that
    // have none. The count is set before the scroll bars, whose range depends on it, and the
    // selection is trimmed before new cells read their state from it.
    recycleAll();
    m_count = m_dataSource ? m_dataSource->numberOfItems(*this) : 0;
    m_selection.setCount(m_count);
    updateScrollBars();
    layoutVisibleItems();
}

void CollectionView::reloadItems(const IndexSet &indexes)
{
    bool changed = false;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // Taking the cell away is enough, since layoutVisibleItems() fills the gap by asking the
        // data source again. Indexes out of sight have no cell and are fetched afresh when they
        // scroll in.
        if (indexes.contains(it->first)) {
            recycle(std::move(it->second));
            it = m_visible.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        layoutVisibleItems();
}

void CollectionView::applySelectionChange(const SelectionChange &change, ScrollPosition position)
{
    // Scrolling comes first, so the target already has its cell when selectionDidChange() runs. A
    // change that selects nothing new can still scroll to its target.
    if (change.scrollTarget && position != ScrollPosition::None)
        scrollToItem(*change.scrollTarget, position);
    if (!change.isEmpty())
        selectionDidChange(change);
}

void CollectionView::selectionDidChange(const SelectionChange &) {}

CollectionViewItem *CollectionView::itemAtIndex(quint64 index) const
{
    const auto it = m_visible.find(index);
    return it == m_visible.end() ? nullptr : it->second.get();
}

QList<quint64> CollectionView::indexesForVisibleItems() const
{
    QList<quint64> indexes;
    indexes.reserve(qsizetype(m_visible.size()));
    // The map is ordered by index, so the list is ascending.
    for (const auto &entry : m_visible)
        indexes.append(entry.first);
    return indexes;
}

int CollectionView::numberOfCells() const
{
    qsizetype cells = qsizetype(m_visible.size() + m_made.size());
    for (const auto &pool : m_reusable)
        cells += qsizetype(pool.second.size());
    return int(cells);
}

qint64 CollectionView::indexAtPoint(QPoint viewportPoint) const
{
    // Adds the scroll offset: the point (10, 20) with the view scrolled down by 300 is (10, 320)
    // in the document.
    const QPoint document = viewportPoint + visibleRect().topLeft();
    return m_layout.itemAtPoint(document, m_count, viewport()->width());
}

QRect CollectionView::frameForItem(quint64 index) const
{
    return m_layout.frameForItem(index, viewport()->width());
}

QRect CollectionView::visibleRect() const
{
    return QRect(QPoint(0, verticalScrollBar()->value()), viewport()->size());
}

QSize CollectionView::documentSize() const
{
    return m_layout.contentSize(m_count, viewport()->width());
}

void CollectionView::scrollToPoint(QPoint documentPoint)
{
    verticalScrollBar()->setValue(documentPoint.y());
}

void CollectionView::scrollToItem(quint64 index, ScrollPosition position)
{
    if (index >= m_count || position == ScrollPosition::None)
        return;
    const QRect frame = frameForItem(index);
    const QRect visible = visibleRect();
    // An item wholly in view leaves the scroll position alone.
    if (frame.top() >= visible.top() && frame.bottom() <= visible.bottom())
        return;
    // The nearer of the top and bottom edges.
    const int toTop = frame.top() - m_layout.sectionInset().top();
    // QRect's bottom is the last row inside the frame, hence the 1. A frame ending at row 999 with
    // a bottom inset of 10 in a viewport 400 high gives 610, so the view ends just after the
    // inset.
    const int toBottom = frame.bottom() + 1 + m_layout.sectionInset().bottom() - visible.height();
    const bool above = frame.top() < visible.top();
    verticalScrollBar()->setValue(above ? toTop : toBottom);
}

void CollectionView::setNeedsDisplayForItem(quint64 index)
{
    if (m_visible.count(index))
        viewport()->update(viewportRectForItem(index));
}

void CollectionView::obscureCursor()
{
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    viewport()->setCursor(Qt::BlankCursor);
    // Tells mouseMoveEvent() that there is a pointer to restore.
    m_cursorObscured = true;
}

// This and the other move operations follow one pattern: the selection model works out the new
// state, and applySelectionChange() scrolls to it and notifies the subclass.
void CollectionView::moveUp()
{
    applySelectionChange(m_selection.moveUp());
}

void CollectionView::moveDown()
{
    applySelectionChange(m_selection.moveDown());
}

void CollectionView::moveLeft()
{
    applySelectionChange(m_selection.moveLeft());
}

void CollectionView::moveRight()
{
    applySelectionChange(m_selection.moveRight());
}

void CollectionView::moveUpAndModifySelection()
{
    applySelectionChange(m_selection.moveUpAndModifySelection());
}

void CollectionView::moveDownAndModifySelection()
{
    applySelectionChange(m_selection.moveDownAndModifySelection());
}

void CollectionView::moveLeftAndModifySelection()
{
    applySelectionChange(m_selection.moveLeftAndModifySelection());
}

void CollectionView::moveRightAndModifySelection()
{
    applySelectionChange(m_selection.moveRightAndModifySelection());
}

void CollectionView::scrollPageUp()
{
    const QRect visible = visibleRect();
    // May be negative; the scroll bar limits it. From 200 in a viewport 500 high this asks for
    // -300 and lands at 0.
    scrollToPoint(QPoint(0, visible.top() - visible.height()));
}

void CollectionView::scrollPageDown()
{
    const QRect visible = visibleRect();
    scrollToPoint(QPoint(0, visible.top() + visible.height()));
}

void CollectionView::scrollToBeginningOfDocument()
{
    scrollToPoint(QPoint(0, 0));
}

void CollectionView::scrollToEndOfDocument()
{
    // The document's height lies beyond the last scroll position, and the scroll bar cuts it back
    // to the end of its range.
    scrollToPoint(QPoint(0, documentSize().height()));
}

void CollectionView::keyPressEvent(QKeyEvent *event)
{
    // Keys call the virtual operations instead of the selection directly, so a subclass's override
    // takes effect for the keyboard too. The paging, Home and End keys scroll without touching the
    // selection.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        shift ? moveUpAndModifySelection() : moveUp();
        break;
    case Qt::Key_Down:
        shift ? moveDownAndModifySelection() : moveDown();
        break;
    case Qt::Key_Left:
        shift ? moveLeftAndModifySelection() : moveLeft();
        break;
    case Qt::Key_Right:
        shift ? moveRightAndModifySelection() : moveRight();
        break;
    case Qt::Key_PageUp:
        scrollPageUp();
        break;
    case Qt::Key_PageDown:
        scrollPageDown();
        break;
    case Qt::Key_Home:
        scrollToBeginningOfDocument();
        break;
    case Qt::Key_End:
        scrollToEndOfDocument();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        deleteBackward();
        break;
    default:
        // Other keys are left to the base class, and the early return keeps this view from
        // accepting them.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qint64 index = indexAtPoint(event->position().toPoint());
    SelectionChange change;
    // The negative case must come first, as -1 cast to unsigned would be a huge index. With items
    // 3 and 7 selected, a plain click on 3 leaves only 3; if 3 is already the only one, the change
    // stays empty.
    if (index < 0)
        change = m_selection.deselectAll();
    else if (event->modifiers().testFlag(Qt::ControlModifier))
        change = m_selection.toggle(quint64(index));
    else if (!m_selection.isSelected(quint64(index)) || m_selection.selectedIndexes().count() > 1)
        change = m_selection.selectOnly(quint64(index));
    applySelectionChange(change);
    event->accept();
}

void CollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_cursorObscured) {
        viewport()->unsetCursor();
        m_cursorObscured = false;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CollectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QColor background = m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Base);
    // Qt does not clear the viewport first, so a translucent colour must replace the old pixels.
    // Blended over them, it would build up with every repaint and leave earlier cells showing
    // through.
    if (background.alpha() < 255) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(event->rect(), background);
    }
    for (const auto &[index, item] : m_visible) {
        const QRect frame = viewportRectForItem(index);
        if (!frame.intersects(event->rect()))
            continue;
        // Keeps a cell's pen, clip or transform from reaching the next cell.
        painter.save();
        item->draw(painter, frame);
        painter.restore();
    }
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The width decides how many columns fit, so the selection's column count and the document
    // height are both renewed before the cells are placed.
    m_selection.setColumns(m_layout.columnsForWidth(viewport()->width()));
    updateScrollBars();
    // A new width moves every cell.
    for (auto &[index, item] : m_visible)
        item->m_frame = frameForItem(index);
    layoutVisibleItems();
}

void CollectionView::scrollContentsBy(int, int)
{
    // The distances are not needed, because the layout pass reads the new position from the scroll
    // bar and repaints the whole viewport.
    layoutVisibleItems();
}

void CollectionView::updateScrollBars()
{
    const int height = documentSize().height();
    const int page = viewport()->height();
    // A document of 1000 in a viewport of 400 scrolls from 0 to 600; a shorter one does not
    // scroll. Narrowing the range can move the position and so start a layout pass from here,
    // which is why callers set the count and layout beforehand.
    verticalScrollBar()->setRange(0, qMax(0, height - page));
    verticalScrollBar()->setPageStep(page);
    // A quarter of a row: items 100 high with 20 between them give a step of 30.
    verticalScrollBar()->setSingleStep(qMax(1, (m_layout.itemSize().height() + m_layout.minimumLineSpacing()) / 4));
}

void CollectionView::layoutVisibleItems()
{
    const auto [first, end] = m_layout.itemsInRect(visibleRect(), m_count, viewport()->width());
    // Cells that left the view are collected before any are requested, so makeItem() can hand them
    // straight to the items coming in. The range excludes its end.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it->first < first || it->first >= end) {
            recycle(std::move(it->second));
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    if (m_dataSource) {
        for (quint64 index = first; index < end; ++index) {
            if (m_visible.count(index))
                continue;
            CollectionViewItem *cell = m_dataSource->itemForIndex(*this, index);
            const auto made = m_made.find(index);
            // Only the cell that makeItem() made for this very index is taken. Null or any other
            // pointer leaves the item without a cell in this pass.
            if (!cell || made == m_made.end() || made->second.get() != cell)
                continue;
            // This document frame places the cell's own widget below; paintEvent() works out its
            // rectangle anew.
            cell->m_frame = frameForItem(index);
            m_visible.emplace(index, std::move(made->second));
            m_made.erase(made);
        }
    }
    // Whatever was made but not placed returns for reuse, so m_made is empty between passes.
    for (auto &entry : m_made)
        recycle(std::move(entry.second));
    m_made.clear();
    const int top = verticalScrollBar()->value();
    for (auto &[index, item] : m_visible) {
        if (QWidget *widget = item->view()) {
            // Setting a parent hides a widget, as recycling does, so it is shown again after being
            // positioned.
            if (widget->parentWidget() != viewport())
                widget->setParent(viewport());
            widget->setGeometry(item->m_frame.translated(0, -top));
            widget->show();
        }
    }
    viewport()->update();
}

void CollectionView::recycle(std::unique_ptr<CollectionViewItem> item)
{
    if (!item)
        return;
    // Called while the cell still has its index and selected state, so its cleanup can read them.
    item->prepareForReuse();
    item->m_index = -1;
    item->m_selected = false;
    item->m_highlightState = CollectionViewItem::HighlightState::None;
    if (QWidget *widget = item->view())
        widget->hide();
    // Pools are not trimmed: a cell waits here until it is reused or the view is destroyed.
    m_reusable[item->identifier()].push_back(std::move(item));
}

void CollectionView::recycleAll()
{
    for (auto &entry : m_visible)
        recycle(std::move(entry.second));
    // The entries hold only moved-out pointers by now and must go before anything looks a cell up.
    m_visible.clear();
}

QRect CollectionView::viewportRectForItem(quint64 index) const
{
    return frameForItem(index).translated(0, -verticalScrollBar()->value());
}

} // namespace platform
