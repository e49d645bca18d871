/*
 * Keeps the selected indexes of a grid and turns clicks and arrow keys into changes of them. A
 * public operation that edits the selection updates m_selected at once and returns a description
 * of the change for its caller to act on. While it runs, a Notifying guard counts nesting, so an
 * operation built on another, such as toggle on selectOnly, reports to the observer once. Steps
 * such as moveSingleTo and growBy open no guard and rely on their caller's. The range operations
 * read the anchor but leave it alone, so the owner has to call updateAnchor after a change.
 */
#include "Platform/CollectionView/CollectionViewSelection.h"

#include <algorithm>

namespace platform {

namespace {

// Both ends are included, so 3 and 5 give length 3. A reversed pair gives an empty set; the
// unsigned length would wrap without the test.
IndexSet rangeSet(quint64 first, quint64 last)
{
    IndexSet set;
    if (first <= last)
        set.addIndexesInRange(first, last - first + 1);
    return set;
}

// Works on a copy, so callers can pass m_selected and assign the result back to it. The time taken
// follows the number of indexes in `removed`, not the number of its ranges.
IndexSet minus(const IndexSet &set, const IndexSet &removed)
{
    IndexSet result = set;
    for (const auto &[first, length] : removed.ranges()) {
        for (quint64 index = first; index < first + length; ++index)
            result.removeIndex(index);
    }
    return result;
}

} // namespace

// Tells the observer once the outermost operation is over, and only when the selection differs.
class CollectionViewSelection::Notifying
{
public:
    // The copy of the old selection lets the destructor compare contents, so an operation that
    // ends with the same items stays silent.
    explicit Notifying(CollectionViewSelection &selection) : m_selection(selection), m_before(selection.m_selected)
    {
        ++m_selection.m_depth;
    }
    ~Notifying()
    {
        // The depth drops before the observer is called, so an operation the observer starts is an
        // outermost one again and notifies on its own. The observer runs before the caller
        // receives the returned change, and so before any updateAnchor call that follows it.
        if (--m_selection.m_depth == 0 && m_selection.m_selected != m_before && m_selection.m_observer)
            m_selection.m_observer();
    }
    // A copy would lower m_depth a second time in its destructor and upset the nesting count.
    Notifying(const Notifying &) = delete;
    Notifying &operator=(const Notifying &) = delete;

private:
    CollectionViewSelection &m_selection;
    const IndexSet m_before;
};

// There is one observer: a new one replaces the old, and an empty function turns the notices off.
void CollectionViewSelection::setObserver(std::function<void()> observer)
{
    m_observer = std::move(observer);
}

void CollectionViewSelection::setCount(quint64 count)
{
    const Notifying notifying(*this);
    m_count = count;
    if (!m_selected.isEmpty() && m_selected.lastIndex() >= count) {
        IndexSet kept;
        for (const auto &[first, length] : m_selected.ranges()) {
            // Ranges are cut at the new end: with 3 to 7 selected and a count of 5, min(5, 5 - 3)
            // keeps 2 items, 3 and 4. The test on `first` keeps the subtraction from wrapping.
            if (first < count)
                kept.addIndexesInRange(first, std::min(length, count - first));
        }
        m_selected = kept;
    }
    // Runs before the guard's destructor, so the observer already sees the valid anchor. Losing
    // only the anchor does not notify.
    if (m_anchor && *m_anchor >= count)
        m_anchor.reset();
}

std::optional<quint64> CollectionViewSelection::firstSelected() const
{
    if (m_selected.isEmpty())
        return std::nullopt;
    return m_selected.firstIndex();
}

std::optional<quint64> CollectionViewSelection::lastSelected() const
{
    if (m_selected.isEmpty())
        return std::nullopt;
    return m_selected.lastIndex();
}

void CollectionViewSelection::setAnchor(std::optional<quint64> anchor)
{
    m_anchor = anchor && *anchor < m_count ? anchor : std::nullopt;
}

void CollectionViewSelection::updateAnchor()
{
    // While several items are selected the anchor stays put, so that the next Shift-click
    // stretches the range from the same end.
    if (m_selected.count() == 1)
        m_anchor = m_selected.firstIndex();
}

SelectionChange CollectionViewSelection::selectItems(const IndexSet &indexes)
{
    const Notifying notifying(*this);
    SelectionChange change;
    for (const auto &[first, length] : indexes.ranges()) {
        if (first < m_count)
            change.selected.addIndexesInRange(first, std::min(length, m_count - first));
    }
    // A single-selection grid takes only the lowest requested index and gives up its former item
    // for it. A request with no valid index leaves the former item selected.
    if (!m_multiple && change.selected.count() > 1)
        change.selected = IndexSet(change.selected.firstIndex());
    if (!m_multiple && !change.selected.isEmpty())
        change.deselected = minus(m_selected, change.selected);
    for (const auto &[first, length] : change.selected.ranges())
        m_selected.addIndexesInRange(first, length);
    m_selected = minus(m_selected, change.deselected);
    return change;
}

SelectionChange CollectionViewSelection::deselectItems(const IndexSet &indexes)
{
    const Notifying notifying(*this);
    SelectionChange change;
    for (const auto &[first, length] : indexes.ranges()) {
        // Only items that were selected are reported, and stopping at m_count keeps a range that
        // reaches far past the end from being walked in full.
        for (quint64 index = first; index < first + length && index < m_count; ++index) {
            if (m_selected.contains(index))
                change.deselected.addIndex(index);
        }
    }
    m_selected = minus(m_selected, change.deselected);
    return change;
}

SelectionChange CollectionViewSelection::deselectAll()
{
    const Notifying notifying(*this);
    SelectionChange change;
    change.deselected = m_selected;
    m_selected = IndexSet();
    return change;
}

// Selecting the sole selected item again still reports it and a scroll target, though the observer
// hears nothing because the set is unchanged.
SelectionChange CollectionViewSelection::selectOnly(quint64 index)
{
    const Notifying notifying(*this);
    if (index >= m_count)
        return {};
    SelectionChange change;
    change.deselected = minus(m_selected, IndexSet(index));
    change.selected = IndexSet(index);
    change.scrollTarget = index;
    m_selected = IndexSet(index);
    return change;
}

SelectionChange CollectionViewSelection::toggle(quint64 index)
{
    const Notifying notifying(*this);
    if (index >= m_count)
        return {};
    // Here a selected item in a single-selection grid stays selected instead of being switched
    // off. This path also sets a scroll target, which the toggling below does not.
    if (!m_multiple || m_selected.isEmpty())
        return selectOnly(index);
    SelectionChange change;
    if (m_selected.contains(index)) {
        change.deselected = IndexSet(index);
        m_selected.removeIndex(index);
    } else {
        change.selected = IndexSet(index);
        m_selected.addIndex(index);
    }
    return change;
}

SelectionChange CollectionViewSelection::selectFirstItem()
{
    const Notifying notifying(*this);
    if (m_count == 0)
        return {};
    // Goes through selectItems, so a single-selection grid replaces its former item here, while a
    // multiple selection is added to.
    SelectionChange change = selectItems(IndexSet(0));
    change.scrollTarget = 0;
    return change;
}

SelectionChange CollectionViewSelection::selectLastItem()
{
    const Notifying notifying(*this);
    if (m_count == 0)
        return {};
    SelectionChange change = selectItems(IndexSet(m_count - 1));
    change.scrollTarget = m_count - 1;
    return change;
}

SelectionChange CollectionViewSelection::selectItemForMenu(qint64 index)
{
    const Notifying notifying(*this);
    if (index < 0 || quint64(index) >= m_count || m_selected.contains(quint64(index)))
        return {};
    return selectOnly(quint64(index));
}

SelectionChange CollectionViewSelection::selectRange(quint64 from, quint64 to)
{
    const Notifying notifying(*this);
    if (m_count == 0)
        return {};
    // Both ends are clamped to the last item: with 10 items, from 12 to 7 selects 7 to 9 and
    // scrolls to 7. The exit for an empty grid above keeps m_count - 1 from wrapping.
    const quint64 first = std::min(std::min(from, to), m_count - 1);
    const quint64 last = std::min(std::max(from, to), m_count - 1);
    SelectionChange change;
    change.selected = rangeSet(first, last);
    change.deselected = minus(m_selected, change.selected);
    change.scrollTarget = std::min(to, m_count - 1);
    m_selected = change.selected;
    return change;
}

SelectionChange CollectionViewSelection::shiftClick(qint64 index)
{
    const Notifying notifying(*this);
    const quint64 clicked = index < 0 ? 0 : quint64(index);
    if (!m_multiple)
        return selectOnly(clicked);
    // The anchor is only read: with anchor 4, a click on 7 selects 4 to 7, and a following click
    // on 2 selects 2 to 4 and deselects 5 to 7.
    const quint64 anchor = m_anchor.value_or(0);
    return selectRange(std::min(clicked, anchor), std::max(clicked, anchor));
}

// Collapses any selection to one item. The index is not checked, so callers must pass one below
// m_count.
SelectionChange CollectionViewSelection::moveSingleTo(quint64 index)
{
    SelectionChange change;
    change.deselected = minus(m_selected, IndexSet(index));
    change.selected = IndexSet(index);
    change.scrollTarget = index;
    m_selected = IndexSet(index);
    return change;
}

SelectionChange CollectionViewSelection::moveUp()
{
    const Notifying notifying(*this);
    if (m_selected.isEmpty())
        return selectLastItem();
    // A multiple selection moves from its first item: with 3 columns, 5 and 6 selected lead to 2.
    // In the top row nothing changes, and a multiple selection stays as it is.
    const quint64 first = m_selected.firstIndex();
    if (first < quint64(m_columns))
        return {};
    return moveSingleTo(first - quint64(m_columns));
}

SelectionChange CollectionViewSelection::moveDown()
{
    const Notifying notifying(*this);
    if (m_selected.isEmpty())
        return selectFirstItem();
    // With 8 items in 3 columns, 5 is in row 1 and the last row is 2, so the step goes to min(8,
    // 7) = 7; from 6, already in row 2, it stops. A selection that is not empty implies a count
    // above 0, so m_count - 1 cannot wrap.
    const quint64 last = m_selected.lastIndex();
    const quint64 columns = quint64(m_columns);
    // Into a shorter last row, the step ends on the last item.
    if (last / columns >= (m_count - 1) / columns)
        return {};
    return moveSingleTo(std::min(last + columns, m_count - 1));
}

SelectionChange CollectionViewSelection::moveLeft()
{
    const Notifying notifying(*this);
    if (m_selected.isEmpty())
        return selectLastItem();
    const quint64 first = m_selected.firstIndex();
    if (first == 0)
        return {};
    // Left and right follow item order, not rows: from the first item of a row the step leads to
    // the last item of the row above.
    return moveSingleTo(first - 1);
}

SelectionChange CollectionViewSelection::moveRight()
{
    const Notifying notifying(*this);
    if (m_selected.isEmpty())
        return selectFirstItem();
    const quint64 last = m_selected.lastIndex();
    if (last + 1 >= m_count)
        return {};
    return moveSingleTo(last + 1);
}

SelectionChange CollectionViewSelection::extendRange(qint64 first, qint64 last)
{
    // Signed arguments let callers step past either end: first item 1 with 3 columns asks for -2
    // to 0 and gets 0, while first item 0 asks for -3 to -1 and gets an empty change.
    first = std::max<qint64>(first, 0);
    last = std::min<qint64>(last, qint64(m_count) - 1);
    if (first > last)
        return {};
    SelectionChange change = selectItems(rangeSet(quint64(first), quint64(last)));
    return change;
}

SelectionChange CollectionViewSelection::moveUpAndModifySelection()
{
    const Notifying notifying(*this);
    if (!m_multiple || m_selected.isEmpty())
        return moveUp();
    const qint64 first = qint64(m_selected.firstIndex());
    // Up and down only add items, whatever the anchor is: with 3 columns and first item 7, this
    // adds 4 to 6 and scrolls to 4.
    SelectionChange change = extendRange(first - m_columns, first - 1);
    if (!change.isEmpty())
        change.scrollTarget = change.selected.firstIndex();
    return change;
}

SelectionChange CollectionViewSelection::moveDownAndModifySelection()
{
    const Notifying notifying(*this);
    if (!m_multiple || m_selected.isEmpty())
        return moveDown();
    const qint64 last = qint64(m_selected.lastIndex());
    SelectionChange change = extendRange(last + 1, last + m_columns);
    if (!change.isEmpty())
        change.scrollTarget = change.selected.lastIndex();
    return change;
}

SelectionChange CollectionViewSelection::growBy(quint64 index)
{
    SelectionChange change;
    change.selected = IndexSet(index);
    change.scrollTarget = index;
    m_selected.addIndex(index);
    return change;
}

SelectionChange CollectionViewSelection::shrinkBy(quint64 index)
{
    SelectionChange change;
    change.deselected = IndexSet(index);
    m_selected.removeIndex(index);
    return change;
}

SelectionChange CollectionViewSelection::moveLeftAndModifySelection()
{
    const Notifying notifying(*this);
    if (!m_multiple || m_selected.isEmpty())
        return {};
    const quint64 first = m_selected.firstIndex();
    const quint64 last = m_selected.lastIndex();
    // With anchor 5, a selection of 5 to 7 shrinks from the right to 5 alone, and then grows left
    // to 4. A missing anchor equals no index, so it leads to the shrinking branch, which keeps the
    // last remaining item.
    if (m_anchor == last)
        return first > 0 ? growBy(first - 1) : SelectionChange();
    return m_selected.count() >= 2 ? shrinkBy(last) : SelectionChange();
}

SelectionChange CollectionViewSelection::moveRightAndModifySelection()
{
    const Notifying notifying(*this);
    if (!m_multiple || m_selected.isEmpty())
        return {};
    const quint64 first = m_selected.firstIndex();
    const quint64 last = m_selected.lastIndex();
    // A single item can be both first and last, so the count is tested too; otherwise an anchored
    // single item would be removed instead of growing to the right.
    if (m_selected.count() >= 2 && m_anchor == last)
        return shrinkBy(first);
    return last + 1 < m_count ? growBy(last + 1) : SelectionChange();
}

} // namespace platform
