/*
 * Filters and searches lists of records by the value each one holds under a key path.
 * valueForKeyPath fetches that value, and TLValueSet decides what counts as equal. Inputs are left
 * untouched, and results are new lists or maps.
 */
#include "Shared/TLArray.h"

#include "Shared/TLMutableArray.h"
#include "Shared/TLValueSet.h"

#include <QStringList>

#include <algorithm>

namespace {

// A dictionary uses up one key, while a list uses none and applies the remaining keys to each
// element. So "a.b" on {"a": [{"b": 1}, {"c": 2}]} gives a list of 1 and an invalid QVariant. Any
// other value with keys still left has no answer.
QVariant valueForKeyPath(const QVariant &value, const QStringList &keys, qsizetype from)
{
    if (from == keys.size())
        return value;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const auto found = map.constFind(keys[from]);
        return found == map.cend() ? QVariant() : valueForKeyPath(*found, keys, from + 1);
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList values;
        for (const QVariant &element : value.toList())
            values.append(valueForKeyPath(element, keys, from));
        return values;
    }
    return {};
}

QVariant valueForKeyPath(const QVariant &element, const QString &keyPath)
{
    return valueForKeyPath(element, keyPath.split(u'.'), 0);
}

} // namespace

QVariantList TLArray::arrayByRemovingDuplicateObjects(const QVariantList &array)
{
    TLValueSet seen;
    QVariantList result;
    for (const QVariant &element : array) {
        // The first of several equal elements is the one that is kept.
        if (seen.insert(element))
            result.append(element);
    }
    return result;
}

QVariantList TLArray::arrayByRemovingObjectsNotInArray(const QVariantList &array, const QVariantList &other)
{
    const TLValueSet kept(other);
    QVariantList result;
    for (const QVariant &element : arrayByRemovingDuplicateObjects(array)) {
        if (kept.contains(element))
            result.append(element);
    }
    return result;
}

QVariantList TLArray::arrayByRemovingObjectsFromArray(const QVariantList &array, const QVariantList &values,
                                                      const QString &key)
{
    const TLValueSet removed(values);
    QVariantList result;
    for (const QVariant &element : array) {
        // When the path runs through an array, the collected list is looked up as one value; its
        // members are not tried singly.
        if (!removed.contains(valueForKeyPath(element, key)))
            result.append(element);
    }
    return result;
}

QVariantList TLArray::arrayWithObjectsForKey(const QVariantList &array, const QString &keyPath)
{
    QVariantList result;
    result.reserve(array.size());
    for (const QVariant &element : array)
        result.append(valueForKeyPath(element, keyPath));
    return result;
}

bool TLArray::containsObject(const QVariantList &array, const QVariant &object, const QString &key)
{
    // Elements need not be dictionaries here, unlike in dictionaryContainingObject: a nested list
    // can match through its collected values.
    return std::any_of(array.cbegin(), array.cend(), [&](const QVariant &element) {
        return TLValueSet::equal(valueForKeyPath(element, key), object);
    });
}

QVariantMap TLArray::dictionaryContainingObject(const QVariantList &array, const QVariant &object,
                                                const QString &key)
{
    // Walked from the back, so that the last match wins.
    for (auto it = array.crbegin(); it != array.crend(); ++it) {
        if (it->typeId() == QMetaType::QVariantMap && TLValueSet::equal(valueForKeyPath(*it, key), object))
            return it->toMap();
    }
    return {};
}

QVariantList TLArray::randomizedArray(const QVariantList &array, QRandomGenerator *generator)
{
    // The copy shares its data with the input until the shuffle changes it, which leaves the
    // caller's list in its order.
    QVariantList shuffled = array;
    TLMutableArray::randomize(shuffled, generator);
    return shuffled;
}

QVariantList TLArray::randomizedMutableArray(const QVariantList &array, QRandomGenerator *generator)
{
    return randomizedArray(array, generator);
}
