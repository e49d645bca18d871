#pragma once

#include <QHash>

#include <numeric>

// A set that counts how often each member was added.
template <typename T>
class TLCountedSet
{
public:
    void add(const T &object) { ++m_counts[object]; }
    // Takes one count away; the member goes when its count reaches 0.
    void remove(const T &object)
    {
        auto it = m_counts.find(object);
        if (it != m_counts.end() && --it.value() == 0)
            m_counts.erase(it);
    }
    quint64 countForObject(const T &object) const { return m_counts.value(object); }
    // Distinct members.
    qsizetype count() const { return m_counts.size(); }
    QList<T> allObjects() const { return m_counts.keys(); }
    // The counts of all members added up.
    quint64 totalCount() const
    {
        return std::accumulate(m_counts.cbegin(), m_counts.cend(), quint64(0));
    }

private:
    QHash<T, quint64> m_counts;
};
