#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace platform {

// Reading an object's values by key name: what predicates evaluate, what sort descriptors
// compare and what the array controller arranges. Stored objects (catalog items, recent items)
// and plain in-memory records answer it alike.
class KeyValueCoding
{
public:
    virtual ~KeyValueCoding() = default;

    // The value under one key; an invalid QVariant where the object has no such key.
    virtual QVariant valueForKey(const QString &key) const = 0;

    // A dotted path ("keywords.name"). The plain form reads one key; objects with relationships
    // override it so that a path through a to-many relationship answers a QVariantList.
    virtual QVariant valueForKeyPath(const QString &keyPath) const { return valueForKey(keyPath); }
};

using KeyValueObject = std::shared_ptr<KeyValueCoding>;

} // namespace platform
