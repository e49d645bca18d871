#pragma once

#include "Platform/Predicates/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class EntityDescription;
class ObjectStore;
class StoredObject;

using StoredObjectPtr = std::shared_ptr<StoredObject>;

// One object of a store: the values of its entity's attributes and its relationships. Values
// are decoded (and decrypted) when first read; a value of the wrong kind or size in the file
// reads as no value. Every change is remembered for the next save and, while the store has an
// undo manager, registered for undo. Subclasses (made by the entity's factory) add values of
// their own, derived or kept only while the store is open.
//
// Attribute values come back as qint64 (integer and boolean types answer qint64 and bool),
// quint64, double, QString, QDateTime (UTC), QByteArray or a property-list value; an invalid
// QVariant is no value. Main thread only, like the store.
class StoredObject : public KeyValueCoding, public std::enable_shared_from_this<StoredObject>
{
public:
    StoredObject();
    ~StoredObject() override;
    StoredObject(const StoredObject &) = delete;
    StoredObject &operator=(const StoredObject &) = delete;

    const EntityDescription &entity() const;
    QString entityName() const;
    // The object's number in its entity, given when it is inserted and kept in the file.
    qint64 objectID() const { return m_id; }
    // Null once the store is gone.
    ObjectStore *store() const { return m_store; }

    // Not yet in the saved file.
    bool isInserted() const { return !m_committed && !m_deleted; }
    bool isDeleted() const { return m_deleted; }
    bool hasChanges() const { return m_dirty; }

    // Attributes.
    QVariant value(const QString &attribute) const;
    void setValue(const QString &attribute, const QVariant &value);

    // To-one relationships.
    StoredObjectPtr object(const QString &relationship) const;
    void setObject(const QString &relationship, const StoredObjectPtr &object);
    // To-many relationships, in the order they were added.
    QList<StoredObjectPtr> objects(const QString &relationship) const;
    void setObjects(const QString &relationship, const QList<StoredObjectPtr> &objects);
    void addObject(const QString &relationship, const StoredObjectPtr &object);
    void removeObject(const QString &relationship, const StoredObjectPtr &object);

    // Attributes and relationships by name (a to-one as a KeyValueObject, a to-many as a
    // list of them). Subclasses add their derived keys and hand the rest on.
    QVariant valueForKey(const QString &key) const override;
    // Through relationships: "keywords.keyword" lists the keyword of every keyword object;
    // "@count" after a to-many counts it.
    QVariant valueForKeyPath(const QString &keyPath) const override;

protected:
    // After the object was read from the file, and after it was inserted.
    virtual void awakeFromFetch() {}
    virtual void awakeFromInsert() {}
    // After an undo or redo changed the object.
    virtual void awakeFromSnapshotEvents() {}

private:
    friend class ObjectStore;

    // One attribute: the column as read until it is first asked for, then the value. One
    // variant, not two, keeps an item's slots small: a catalog holds a hundred thousand items.
    struct Slot
    {
        mutable QVariant value;
        mutable bool decoded = false;
        bool changed = false;
    };
    struct ToOne
    {
        qint64 id = 0;
        bool changed = false;
    };
    struct ToMany
    {
        QList<qint64> ids;
        bool loaded = false;
        bool changed = false;
    };

    void setToManyIDs(int relationship, const QList<qint64> &ids);
    void registerUndo(std::function<void(StoredObject &)> action);
    void markChanged();

    ObjectStore *m_store = nullptr;
    const EntityDescription *m_entity = nullptr;
    qint64 m_id = 0;
    bool m_committed = false;
    bool m_deleted = false;
    bool m_dirty = false;
    std::vector<Slot> m_values;
    std::vector<ToOne> m_toOne;
    std::vector<ToMany> m_toMany;
};

} // namespace platform
