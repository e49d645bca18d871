#pragma once

#include <QMultiHash>
#include <QVariant>
#include <QVariantList>

// A set of property-list values under the equality the collection extensions use: numbers
// are equal by value whatever their type (1 and 1.0), every other kind only to its own kind
// ("1" is not 1, true is not 1), lists and dictionaries element by element. QVariant's own
// == converts between kinds, which would make the string "1" a duplicate of the number 1.
class TLValueSet
{
public:
    TLValueSet() = default;
    explicit TLValueSet(const QVariantList &values);

    // False when an equal value was there already.
    bool insert(const QVariant &value);
    bool contains(const QVariant &value) const;

    static bool equal(const QVariant &a, const QVariant &b);

private:
    QMultiHash<size_t, QVariant> m_values;
};
