#pragma once

#include "Platform/Collections/IndexSet.h"

#include <functional>
#include <optional>

namespace platform {

// What one selection operation did: the items it deselected and the items it reports as
// selected (a range selection reports its whole range, also items that were selected before),
// and the item to bring into view, if any.
struct SelectionChange
{
    IndexSet deselected;
    IndexSet selected;
    std::optional<quint64> scrollTarget;

    bool isEmpty() const { return deselected.isEmpty() && selected.isEmpty(); }
};

// The selection of a collection view of `count` items in rows of `columns`, with its anchor
// (the fixed end of a range selection) and the keyboard and click rules of our grids, kept
// apart from any view. Every operation changes the selection and tells what it changed; an
// operation that does nothing answers an empty change.
//
// Arrow keys move a single selection and stop at the first and last item instead of wrapping;
// Shift-Left and Shift-Right grow and shrink a contiguous selection at the end away from the
// anchor; Shift-Up and Shift-Down add the row above or below. The anchor is set only by
// updateAnchor(), which the owners call after a selection change, and by setAnchor().
class CollectionViewSelection
{
public:
    quint64 count() const { return m_count; }
    // Drops selected items and an anchor beyond the new count, so that nothing refers to an
    // item that is gone.
    void setCount(quint64 count);
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = qMax(1, columns); }
    bool allowsMultipleSelection() const { return m_multiple; }
    void setAllowsMultipleSelection(bool allows) { m_multiple = allows; }

    // Called after every operation that changed which items are selected, whoever made it, so
    // that a view shows what the selection holds.
    void setObserver(std::function<void()> observer);

    const IndexSet &selectedIndexes() const { return m_selected; }
    bool isSelected(quint64 index) const { return m_selected.contains(index); }
    std::optional<quint64> firstSelected() const;
    std::optional<quint64> lastSelected() const;

    std::optional<quint64> anchor() const { return m_anchor; }
    void setAnchor(std::optional<quint64> anchor);
    // With exactly one item selected, that item becomes the anchor; otherwise nothing changes.
    void updateAnchor();

    // Plain selection edits (indexes at or beyond the count are ignored).
    SelectionChange selectItems(const IndexSet &indexes);
    SelectionChange deselectItems(const IndexSet &indexes);
    SelectionChange deselectAll();
    // Deselects everything else, then selects the item.
    SelectionChange selectOnly(quint64 index);
    // Selects the item when nothing is selected or the grid is single-selection; otherwise
    // toggles it (a Control-click).
    SelectionChange toggle(quint64 index);
    // Item 0 or item count - 1, deselecting nothing.
    SelectionChange selectFirstItem();
    SelectionChange selectLastItem();
    // The item under a click that opens a menu: when it is not selected, it alone becomes the
    // selection; a selected item, or no item (-1), changes nothing.
    SelectionChange selectItemForMenu(qint64 index);
    // Items from `from` to `to` (either order, both included): the rest of the former
    // selection is deselected, the whole range reported as selected.
    SelectionChange selectRange(quint64 from, quint64 to);
    // A Shift-click: the range between the anchor (item 0 without one) and the clicked item
    // (item 0 beside every item, -1).
    SelectionChange shiftClick(qint64 index);

    SelectionChange moveUp();
    SelectionChange moveDown();
    SelectionChange moveLeft();
    SelectionChange moveRight();
    SelectionChange moveUpAndModifySelection();
    SelectionChange moveDownAndModifySelection();
    SelectionChange moveLeftAndModifySelection();
    SelectionChange moveRightAndModifySelection();

private:
    class Notifying;

    SelectionChange moveSingleTo(quint64 index);
    SelectionChange extendRange(qint64 first, qint64 last);
    // One item more or less at an end of a range selection.
    SelectionChange growBy(quint64 index);
    SelectionChange shrinkBy(quint64 index);

    quint64 m_count = 0;
    int m_columns = 1;
    bool m_multiple = true;
    IndexSet m_selected;
    std::optional<quint64> m_anchor;
    std::function<void()> m_observer;
    int m_depth = 0; // operations under way, some calling others
};

} // namespace platform
