/*
 * Searches a map's keys, then the elements of its list values, for one object and stops at the
 * first match.
 */
#include "Shared/TLDictionary.h"

#include "Shared/TLValueSet.h"

#include <QStringList>

#include <algorithm>

bool DictionaryContainsObject(const QVariantMap &dictionary, const QVariant &object)
{
    // Keys are strings, so an object of another type can match list elements only.
    if (object.typeId() == QMetaType::QString && dictionary.contains(object.toString()))
        return true;
    for (const QVariant &value : dictionary) {
        if (value.typeId() == QMetaType::QVariantList) {
            const QVariantList elements = value.toList();
            if (std::any_of(elements.cbegin(), elements.cend(),
                            [&](const QVariant &e) { return TLValueSet::equal(e, object); }))
                return true;
        } else if (value.typeId() == QMetaType::QStringList) {
            // Without the type test the number 5 would convert to "5" and match that string.
            if (object.typeId() == QMetaType::QString && value.toStringList().contains(object.toString()))
                return true;
        }
    }
    return false;
}
