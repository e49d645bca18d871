/*
 * Orders key-value objects by one or more key paths. compare() fetches two values and compares
 * them directly, while sorted() first collects the values of all objects, with collation keys for
 * the strings that need them, then sorts row numbers and builds the result list from those.
 * compareValues() serves both, but sorted() needs it only for pairs that do not both have a
 * collation key.
 */
#include "Platform/Predicates/SortDescriptor.h"

#include "Platform/Predicates/Collation.h"
#include "Platform/Predicates/ValueComparison.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace platform {

namespace {

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Collation needs two strings; under Numeric or FileName a number beside a string still goes to
// sortOrder(), which ranks them by kind.
int compareValues(const QVariant &a, const QVariant &b, SortDescriptor::Comparator comparator)
{
    if (comparator != SortDescriptor::Comparator::Plain && isString(a) && isString(b)) {
        return comparator == SortDescriptor::Comparator::Numeric
                   ? Collation::compareNumeric(a.toString(), b.toString())
                   : Collation::compareFileNames(a.toString(), b.toString());
    }
    return ValueComparison::sortOrder(a, b);
}

// One object's value for one descriptor, with the collation key of a collated string.
struct SortValue
{
    QVariant value;
    // Stays empty under plain descriptors and for values that are not strings.
    std::optional<QCollatorSortKey> key;
};

} // namespace

SortDescriptor::SortDescriptor(const QString &keyPath, bool ascending, Comparator comparator)
    : m_keyPath(keyPath), m_ascending(ascending), m_comparator(comparator)
{
}

int SortDescriptor::compare(const KeyValueCoding &a, const KeyValueCoding &b) const
{
    const int order = compareValues(a.valueForKeyPath(m_keyPath), b.valueForKeyPath(m_keyPath), m_comparator);
    // Turning the sign around also moves missing values, which come first when ascending, to the
    // end.
    return m_ascending ? order : -order;
}

QList<KeyValueObject> SortDescriptor::sorted(const QList<KeyValueObject> &objects,
                                             const QList<SortDescriptor> &descriptors)
{
    if (descriptors.isEmpty())
        return objects;
    const qsizetype count = objects.size();
    // Keys are comparable only when the same collator made them, so both collators are built once
    // here and a descriptor uses one of them for all its rows.
    const QCollator numeric = Collation::numericCollator();
    const QCollator fileNames = Collation::caseInsensitiveNumericCollator();

    // values[d * count + i]: object i's value for descriptor d.
    std::vector<SortValue> values(static_cast<size_t>(count * descriptors.size()));
    for (qsizetype d = 0; d < descriptors.size(); ++d) {
        const SortDescriptor &descriptor = descriptors.at(d);
        for (qsizetype i = 0; i < count; ++i) {
            SortValue &slot = values[size_t(d * count + i)];
            // A null object counts as having a missing value.
            slot.value = objects.at(i) ? objects.at(i)->valueForKeyPath(descriptor.m_keyPath) : QVariant();
            if (descriptor.m_comparator != Comparator::Plain && isString(slot.value)) {
                slot.key = (descriptor.m_comparator == Comparator::Numeric ? numeric : fileNames)
                               .sortKey(slot.value.toString());
            }
        }
    }

    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted rather than objects, so the values stay put: with 3 objects, row 2
    // finds its value for descriptor 1 at 1 * 3 + 2 = 5.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        for (qsizetype d = 0; d < descriptors.size(); ++d) {
            const SortDescriptor &descriptor = descriptors.at(d);
            const SortValue &a = values[size_t(d * count + x)];
            const SortValue &b = values[size_t(d * count + y)];
            int result = 0;
            if (a.key && b.key) {
                result = a.key->compare(*b.key);
                // File names equal but for case still get a fixed order.
                if (result == 0 && descriptor.m_comparator == Comparator::FileName)
                    result = Collation::compareFileNames(a.value.toString(), b.value.toString());
            } else {
                result = compareValues(a.value, b.value, descriptor.m_comparator);
            }
            if (result != 0)
                return descriptor.m_ascending ? result < 0 : result > 0;
        }
        // Equal rows must answer false both ways round, as stable_sort requires; it then keeps
        // their input order.
        return false;
    });

    QList<KeyValueObject> result;
    result.reserve(count);
    for (const qsizetype index : order)
        result.append(objects.at(index));
    return result;
}

} // namespace platform
