/*
 * Keeps a set of numbers as sorted inclusive runs and answers queries from them. Adding joins runs
 * and removing may split one; both leave the runs in order with a gap between neighbours, which
 * the binary searches and operator== rely on.
 */
#include "Platform/Collections/IndexSet.h"

#include <algorithm>

namespace platform {

IndexSet::IndexSet(quint64 index)
{
    addIndex(index);
}

quint64 IndexSet::count() const
{
    quint64 total = 0;
    for (const Range &range : m_ranges)
        total += range.last - range.first + 1;
    return total;
}

bool IndexSet::contains(quint64 index) const
{
    const auto it = std::lower_bound(m_ranges.cbegin(), m_ranges.cend(), index,
                                     [](const Range &range, quint64 i) { return range.last < i; });
    // The run found is the first that ends at or after the index, so only its start is left to
    // check: with runs 2-4 and 8-9, index 6 finds 8-9 and is not in it.
    return it != m_ranges.cend() && it->first <= index;
}

quint64 IndexSet::firstIndex() const
{
    return m_ranges.isEmpty() ? notFound : m_ranges.constFirst().first;
}

quint64 IndexSet::lastIndex() const
{
    return m_ranges.isEmpty() ? notFound : m_ranges.constLast().last;
}

QList<std::pair<quint64, quint64>> IndexSet::ranges() const
{
    QList<std::pair<quint64, quint64>> runs;
    runs.reserve(m_ranges.size());
    for (const Range &range : m_ranges)
        runs.append({range.first, range.last - range.first + 1});
    return runs;
}

void IndexSet::addIndexesInRange(quint64 first, quint64 length)
{
    if (length == 0 || first >= notFound)
        return;
    // Cutting the length before adding keeps the sum from overflowing.
    const quint64 last = first + std::min(length, notFound - first) - 1;

    // Every range that overlaps or touches [first, last] is merged into one.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](const Range &range, quint64 i) { return range.last + 1 < i; });
    Range merged{first, last};
    auto end = begin;
    // The + 1 also catches a run that only touches: adding 5-6 to 2-4 and 7-9 gives 2-9.
    while (end != m_ranges.end() && end->first <= last + 1) {
        merged.first = std::min(merged.first, end->first);
        merged.last = std::max(merged.last, end->last);
        ++end;
    }
    // Erasing invalidates the iterators, so the place is kept as an index.
    const qsizetype at = begin - m_ranges.begin();
    m_ranges.erase(begin, end);
    m_ranges.insert(at, merged);
}

void IndexSet::removeIndex(quint64 index)
{
    const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                                     [](const Range &range, quint64 i) { return range.last < i; });
    if (it == m_ranges.end() || it->first > index)
        return;
    const qsizetype at = it - m_ranges.begin();
    Range &range = m_ranges[at];
    if (range.first == range.last) {
        m_ranges.removeAt(at);
    } else if (index == range.first) {
        ++range.first;
    } else if (index == range.last) {
        --range.last;
    } else {
        // Taken before the run is shortened: removing 5 from 3-9 leaves 3-4 and 6-9.
        const Range upper{index + 1, range.last};
        range.last = index - 1;
        m_ranges.insert(at + 1, upper);
    }
}

} // namespace platform
