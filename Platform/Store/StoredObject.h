#pragma once

#include "Platform/Predicates/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>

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
    // In the saved file, whatever happened since (a deleted object too, until the next save).
    bool isInSavedFile() const { return m_committed; }
    bool hasChanges() const { return m_dirty; }

    // Attributes.
    QVariant value(const QString &attribute) const;
    void setValue(const QString &attribute, const QVariant &value);
    // Whether the attribute was set since the last save (even back to the value it had).
    bool hasChangedValue(const QString &attribute) const;
    // The value the saved file holds: the value itself while it is unchanged, none for an
    // object not in the file.
    QVariant committedValue(const QString &attribute) const;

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

    // One attribute: the column as read until it is first asked for (see isDecoded), then
    // the value. A catalog holds a hundred thousand items: one variant per attribute, the
    // flags beside them, and all of an object's slots in one block (see allocateSlots).
    struct Slot
    {
        mutable QVariant value;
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
    enum SlotFlag : quint8 { Decoded = 0x1, Changed = 0x2 };

    // Makes the slots of an object with that many attributes and relationships; once.
    void allocateSlots(std::size_t attributes, std::size_t relationships);
    bool isDecoded(std::size_t attribute) const { return m_slotFlags[attribute] & Decoded; }
    bool isChanged(std::size_t attribute) const { return m_slotFlags[attribute] & Changed; }
    void setDecoded(std::size_t attribute, bool on) const { setSlotFlag(attribute, Decoded, on); }
    void setChanged(std::size_t attribute, bool on) { setSlotFlag(attribute, Changed, on); }
    void setSlotFlag(std::size_t attribute, quint8 flag, bool on) const
    {
        m_slotFlags[attribute] = quint8(on ? m_slotFlags[attribute] | flag : m_slotFlags[attribute] & ~flag);
    }

    void setToManyIDs(int relationship, const QList<qint64> &ids);
    void registerUndo(std::function<void(StoredObject &)> action);
    void markChanged();

    ObjectStore *m_store = nullptr;
    const EntityDescription *m_entity = nullptr;
    qint64 m_id = 0;
    bool m_committed = false;
    bool m_deleted = false;
    bool m_dirty = false;
    std::span<Slot> m_values;
    std::span<ToOne> m_toOne;
    std::span<ToMany> m_toMany;
    std::span<quint8> m_slotFlags;
};

} // namespace platform
