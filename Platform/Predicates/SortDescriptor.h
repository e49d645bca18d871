#pragma once

#include "Platform/Predicates/KeyValueCoding.h"

#include <QList>
#include <QString>

namespace platform {

// One key of an ordering: the key path, the direction and how its values compare.
class SortDescriptor
{
public:
    enum class Comparator {
        // The value's own order: numbers by value, strings by code units, dates by instant;
        // missing values first (see ValueComparison::sortOrder).
        Plain,
        // Strings in the user's locale with digit runs by value (Collation::compareNumeric).
        Numeric,
        // Strings as a file manager orders names (Collation::compareFileNames).
        FileName,
    };

    explicit SortDescriptor(const QString &keyPath, bool ascending = true,
                            Comparator comparator = Comparator::Plain);

    QString keyPath() const { return m_keyPath; }
    bool ascending() const { return m_ascending; }
    Comparator comparator() const { return m_comparator; }

    // Negative when a comes first. Values that are not both strings compare plainly.
    int compare(const KeyValueCoding &a, const KeyValueCoding &b) const;

    // The objects in the order of the descriptors, each later one breaking the ties of those
    // before it; objects equal under all of them keep their order. Each object is asked for each
    // key once, and collated strings are compared by their collation keys.
    static QList<KeyValueObject> sorted(const QList<KeyValueObject> &objects,
                                        const QList<SortDescriptor> &descriptors);

    friend bool operator==(const SortDescriptor &, const SortDescriptor &) = default;

private:
    QString m_keyPath;
    bool m_ascending;
    Comparator m_comparator;
};

} // namespace platform
