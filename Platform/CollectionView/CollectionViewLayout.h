#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <utility>

namespace platform {

// The flow of a collection view: items of one size in rows from left to right, top to
// bottom, as many to a row as the width holds (never fewer than one), with section insets
// around them. Coordinates are the view's document coordinates: origin at the top-left, y
// growing downwards. Plain arithmetic, so the layout of a hundred thousand items costs nothing
// until an item is asked for.
class CollectionViewLayout
{
public:
    QSize itemSize() const { return m_itemSize; }
    void setItemSize(QSize size) { m_itemSize = size.expandedTo(QSize(1, 1)); }
    // left, top, right and bottom section insets.
    QMargins sectionInset() const { return m_inset; }
    void setSectionInset(QMargins inset) { m_inset = inset; }
    int minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(int spacing) { m_interitemSpacing = qMax(0, spacing); }
    int minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(int spacing) { m_lineSpacing = qMax(0, spacing); }

    // Items in a row of a view that wide; at least 1.
    int columnsForWidth(int width) const;
    // Rows of `count` items in that many columns; 0 for no items.
    qint64 rowsForCount(quint64 count, int columns) const;
    // The size of the document holding `count` items in a view that wide.
    QSize contentSize(quint64 count, int width) const;
    // The item's frame in a view that wide.
    QRect frameForItem(quint64 index, int width) const;
    // The first and one past the last index of the items that touch the rectangle; equal
    // when none does.
    std::pair<quint64, quint64> itemsInRect(const QRect &rect, quint64 count, int width) const;
    // The item whose frame holds the point; -1 beside every item.
    qint64 itemAtPoint(QPoint point, quint64 count, int width) const;

private:
    QSize m_itemSize{100, 100};
    QMargins m_inset;
    int m_interitemSpacing = 10;
    int m_lineSpacing = 10;
};

} // namespace platform
