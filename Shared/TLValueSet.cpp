/*
 * Keeps distinct values in a multi-hash whose key is computed here rather than by Qt. The hash
 * only narrows the search and equal() decides, so values that equal() takes for the same must hash
 * alike. Inserting looks the value up first, so one bucket may hold several different values but
 * no two equal ones.
 */
#include "Shared/TLValueSet.h"

#include "Platform/Predicates/ValueComparison.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

using platform::ValueComparison;

namespace {

size_t hashOf(const QVariant &v)
{
    if (ValueComparison::isNumber(v))
        return qHash(v.toDouble()); // equal numbers of any kind meet in one bucket
    switch (v.typeId()) {
    case QMetaType::QString:
        return qHash(v.toString());
    case QMetaType::QByteArray:
        return qHash(v.toByteArray());
    case QMetaType::QDateTime:
        return qHash(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::Bool:
        return qHash(v.toBool());
    case QMetaType::QVariantList:
        // Only the length is hashed: [1] and [1.0] are equal although their elements differ in
        // type, and both land under 1.
        return qHash(v.toList().size());
    case QMetaType::QVariantMap:
        return qHash(v.toMap().keys());
    default:
        return qHash(v.typeId());
    }
}

} // namespace

TLValueSet::TLValueSet(const QVariantList &values)
{
    for (const QVariant &value : values)
        insert(value);
}

bool TLValueSet::insert(const QVariant &value)
{
    if (contains(value))
        return false;
    m_values.insert(hashOf(value), value);
    return true;
}

bool TLValueSet::contains(const QVariant &value) const
{
    const auto [first, last] = m_values.equal_range(hashOf(value));
    return std::any_of(first, last, [&](const QVariant &held) { return equal(held, value); });
}

bool TLValueSet::equal(const QVariant &a, const QVariant &b)
{
    // Numbers must be settled before the type check below, which would keep an integer 1 and a
    // double 1.0 apart.
    if (ValueComparison::isNumber(a) || ValueComparison::isNumber(b))
        return ValueComparison::isNumber(a) && ValueComparison::isNumber(b) && ValueComparison::compareNumbers(a, b) == 0;
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        return std::equal(x.cbegin(), x.cend(), y.cbegin(), y.cend(), &TLValueSet::equal);
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        // QVariantMap iterates in key order, so with the same keys both iterators stand on the
        // same key at every step.
        for (auto it = x.cbegin(), other = y.cbegin(); it != x.cend(); ++it, ++other) {
            if (!equal(it.value(), other.value()))
                return false;
        }
        return true;
    }
    return a == b;
}
