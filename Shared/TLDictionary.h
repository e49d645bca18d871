#pragma once

#include <QVariant>
#include <QVariantMap>

class TLDictionary
{
public:
    // A copy whose nested dictionaries can be changed without touching the receiver. Maps
    // are values, so the copy already is that at every level, not only the first.
    static QVariantMap mutableCopyDeep(const QVariantMap &dictionary) { return dictionary; }
};

// True when the object is one of the dictionary's keys, or an element of one of its values
// that are arrays (values of other kinds hold nothing). Used with alias tables: canonical
// key → array of alternative keys.
bool DictionaryContainsObject(const QVariantMap &dictionary, const QVariant &object);
