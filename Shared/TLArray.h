#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QRandomGenerator;

// Key-based filtering and look-up in arrays of records (dictionaries). Keys are key paths:
// "a.b" looks up "b" in the dictionary under "a", and a path through an array collects the
// values of its elements. Values are compared as TLValueSet compares them.
class TLArray
{
public:
    // The distinct elements, in no promised order.
    static QVariantList arrayByRemovingDuplicateObjects(const QVariantList &array);
    // The distinct elements that the other array holds too, in no promised order.
    static QVariantList arrayByRemovingObjectsNotInArray(const QVariantList &array,
                                                         const QVariantList &other);
    // The elements, in order, whose value for the key is not one of the values; an element
    // without that key stays.
    static QVariantList arrayByRemovingObjectsFromArray(const QVariantList &array, const QVariantList &values,
                                                        const QString &key);
    // Every element's value for the key path, in order; an invalid QVariant where an element
    // has none, so the result lines up with the array.
    static QVariantList arrayWithObjectsForKey(const QVariantList &array, const QString &keyPath);
    static bool containsObject(const QVariantList &array, const QVariant &object, const QString &key);
    // The last element whose value for the key equals the object; an empty map when none
    // does (a match always holds the key, so it is never empty).
    static QVariantMap dictionaryContainingObject(const QVariantList &array, const QVariant &object,
                                                  const QString &key);
    // A shuffled copy (TLMutableArray::randomize); the generator is the global one unless
    // given.
    static QVariantList randomizedArray(const QVariantList &array, QRandomGenerator *generator = nullptr);
    static QVariantList randomizedMutableArray(const QVariantList &array,
                                               QRandomGenerator *generator = nullptr);
};
