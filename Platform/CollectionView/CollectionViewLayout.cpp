/*
 * Computes a grid of equal cells from item size, insets and spacings, with no stored positions.
 * The other calculations start from columnsForWidth, so the same width has to be passed to each
 * for their results to agree. Row arithmetic runs in 64 bits and is cut to the int range only when
 * a QSize or QRect is built.
 */
#include "Platform/CollectionView/CollectionViewLayout.h"

#include <algorithm>
#include <limits>

namespace platform {

int CollectionViewLayout::columnsForWidth(int width) const
{
    // With items 100 wide, spacing 10 and no insets, a width of 320 gives (320 + 10) / 110 = 3
    // columns, while 319 gives 2.
    const int available = width - m_inset.left() - m_inset.right();
    // n items need n widths and n - 1 spacings.
    return qMax(1, (available + m_interitemSpacing) / (m_itemSize.width() + m_interitemSpacing));
}

qint64 CollectionViewLayout::rowsForCount(quint64 count, int columns) const
{
    if (count == 0 || columns <= 0)
        return 0;
    // Rounds up so that a partly filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return qint64((count + quint64(columns) - 1) / quint64(columns));
}

QSize CollectionViewLayout::contentSize(quint64 count, int width) const
{
    const int columns = columnsForWidth(width);
    const qint64 rows = rowsForCount(count, columns);
    const qint64 rowsHeight = rows == 0 ? 0 : rows * m_itemSize.height() + (rows - 1) * m_lineSpacing;
    const qint64 height = m_inset.top() + rowsHeight + m_inset.bottom();
    const int contentWidth = m_inset.left() + columns * m_itemSize.width() + (columns - 1) * m_interitemSpacing
                             + m_inset.right();
    return QSize(qMax(width, contentWidth), int(qMin<qint64>(height, std::numeric_limits<int>::max())));
}

QRect CollectionViewLayout::frameForItem(quint64 index, int width) const
{
    const int columns = columnsForWidth(width);
    const qint64 row = qint64(index / quint64(columns));
    const int column = int(index % quint64(columns));
    const qint64 y = m_inset.top() + row * (m_itemSize.height() + m_lineSpacing);
    const int x = m_inset.left() + column * (m_itemSize.width() + m_interitemSpacing);
    return QRect(QPoint(x, int(qMin<qint64>(y, std::numeric_limits<int>::max()))), m_itemSize);
}

std::pair<quint64, quint64> CollectionViewLayout::itemsInRect(const QRect &rect, quint64 count, int width) const
{
    if (count == 0 || rect.isEmpty())
        return {0, 0};
    const int columns = columnsForWidth(width);
    const qint64 pitch = m_itemSize.height() + m_lineSpacing;
    const qint64 top = qMax<qint64>(0, rect.top() - m_inset.top());
    const qint64 bottom = qint64(rect.bottom()) - m_inset.top();
    // Division truncates towards zero, so without this exit a rectangle wholly inside the top
    // inset would count as touching row 0.
    if (bottom < 0)
        return {0, 0};
    const qint64 rows = rowsForCount(count, columns);
    // A top edge in the spacing under a row starts with the next row.
    const qint64 firstRow = qMin(rows, top / pitch + (top % pitch >= m_itemSize.height() ? 1 : 0));
    const qint64 lastRow = qMin(rows - 1, bottom / pitch);
    if (lastRow < firstRow)
        return {0, 0};
    const quint64 first = quint64(firstRow) * quint64(columns);
    // The last row may be short: with 8 items in 3 columns, rows 1 to 2 give the indexes 3 up to
    // 8, not 9.
    const quint64 end = std::min(count, quint64(lastRow + 1) * quint64(columns));
    return {std::min(first, end), end};
}

qint64 CollectionViewLayout::itemAtPoint(QPoint point, quint64 count, int width) const
{
    // The row search ignores x, so the candidates are at most one row; testing their frames then
    // rejects points in the spacings and side insets.
    const auto [first, end] = itemsInRect(QRect(point, QSize(1, 1)), count, width);
    for (quint64 index = first; index < end; ++index) {
        if (frameForItem(index, width).contains(point))
            return qint64(index);
    }
    return -1;
}

} // namespace platform
