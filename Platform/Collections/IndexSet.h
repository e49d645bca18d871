#pragma once

#include <QList>
#include <QMetaType>

#include <limits>
#include <utility>

namespace platform {

// An ordered set of unsigned indexes (table rows, arranged items), kept as sorted ranges
// that neither overlap nor touch, so a large contiguous selection stays small.
class IndexSet
{
public:
    // Answered where there is no index; it is the largest signed 64-bit value, so it also
    // survives a property list. Indexes from notFound up cannot be stored and are ignored.
    static constexpr quint64 notFound = quint64(std::numeric_limits<qint64>::max());

    IndexSet() = default;
    explicit IndexSet(quint64 index);

    bool isEmpty() const { return m_ranges.isEmpty(); }
    quint64 count() const;
    bool contains(quint64 index) const;
    quint64 firstIndex() const;
    quint64 lastIndex() const;

    void addIndex(quint64 index) { addIndexesInRange(index, 1); }
    // The length is cut where it would reach notFound.
    void addIndexesInRange(quint64 first, quint64 length);
    void removeIndex(quint64 index);

    // The contiguous runs, ascending, as (first index, length) pairs.
    QList<std::pair<quint64, quint64>> ranges() const;

    friend bool operator==(const IndexSet &a, const IndexSet &b) { return a.m_ranges == b.m_ranges; }

private:
    struct Range
    {
        quint64 first;
        quint64 last; // inclusive
        friend bool operator==(const Range &, const Range &) = default;
    };

    QList<Range> m_ranges;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::IndexSet)
