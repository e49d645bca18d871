/*
 * Keeps an object's attribute values, to-one ids and to-many id lists in one memory block and
 * gives access to them by name. Apart from transient attributes, a setter compares with the old
 * state, writes the slot, marks it changed, tells the store through markChanged() and registers an
 * undo that calls the setter again with the old state. Relationships are held as ids and turned
 * into objects through the store when read. A getter given an unknown name answers empty, while
 * setValue(), setObject() and setObjects() go to Precondition::fail().
 */
#include "Platform/Store/StoredObject.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Errors/Precondition.h"
#include "Platform/Store/EntityDescription.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Store/ObjectStorePrivate.h"
#include "Platform/Store/StoreLogging.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace platform {

namespace {

// Integer division drops the remainder, which gives the next multiple: 13 at alignment 8 is 20 / 8
// * 8 = 16, and 16 stays 23 / 8 * 8 = 16.
constexpr std::size_t roundedUp(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

} // namespace

StoredObject::StoredObject() = default;

StoredObject::~StoredObject()
{
    // The block starts with the values (see allocateSlots).
    if (!m_values.data())
        return;
    // The slots were made with placement new, so their destructors must run by hand before the raw
    // block is released. The flags are plain bytes and need none.
    for (Slot &slot : m_values)
        slot.~Slot();
    for (ToOne &slot : m_toOne)
        slot.~ToOne();
    for (ToMany &slot : m_toMany)
        slot.~ToMany();
    ::operator delete(static_cast<void *>(m_values.data()));
}

void StoredObject::allocateSlots(std::size_t attributes, std::size_t relationships)
{
    if (m_values.data())
        return;
    // Plain operator new aligns the block for Slot only within max_align_t, and alignments that
    // never rise from one array to the next keep the padding small.
    static_assert(alignof(Slot) <= alignof(std::max_align_t) && alignof(ToMany) <= alignof(ToOne) &&
                  alignof(ToOne) <= alignof(Slot));
    // The order is values, to-ones, to-manys, flags. With sizes of 32, 16 and 32 bytes, 3
    // attributes and 2 relationships put the to-ones at 96, the to-manys at 128 and the flags at
    // 192, 195 bytes in all.
    const std::size_t toOneAt = roundedUp(attributes * sizeof(Slot), alignof(ToOne));
    const std::size_t toManyAt = roundedUp(toOneAt + relationships * sizeof(ToOne), alignof(ToMany));
    const std::size_t flagsAt = toManyAt + relationships * sizeof(ToMany);
    const std::size_t size = flagsAt + attributes;
    if (size == 0)
        return;
    auto *block = static_cast<std::byte *>(::operator new(size));
    auto *values = reinterpret_cast<Slot *>(block);
    for (std::size_t i = 0; i < attributes; ++i)
        new (values + i) Slot;
    auto *toOne = reinterpret_cast<ToOne *>(block + toOneAt);
    auto *toMany = reinterpret_cast<ToMany *>(block + toManyAt);
    for (std::size_t i = 0; i < relationships; ++i) {
        new (toOne + i) ToOne;
        new (toMany + i) ToMany;
    }
    auto *flags = reinterpret_cast<quint8 *>(block + flagsAt);
    // Neither Decoded nor Changed is set, so the first read of each attribute goes through
    // decode().
    std::fill(flags, flags + attributes, quint8(0));
    // The span keeps the start of the block even with no attributes; the destructor and the test
    // at the top of this method rely on that pointer.
    m_values = {values, attributes};
    m_toOne = {toOne, relationships};
    m_toMany = {toMany, relationships};
    m_slotFlags = {flags, attributes};
}

// Needs m_entity to be set; entityName() is the one that answers for an object without an entity.
const EntityDescription &StoredObject::entity() const
{
    return *m_entity;
}

QString StoredObject::entityName() const
{
    return m_entity ? m_entity->name() : QString();
}

QVariant StoredObject::value(const QString &attribute) const
{
    const int index = m_entity ? m_entity->attributeIndex(attribute) : -1;
    if (index < 0)
        return {};
    const Slot &slot = m_values[std::size_t(index)];
    if (!isDecoded(std::size_t(index))) {
        // The decoded value replaces the raw column, so decoding happens once. Without a store the
        // raw column can't be decoded: the slot is emptied and stays so.
        slot.value = m_store ? m_store->d->decode(*m_entity, index, slot.value) : QVariant();
        setDecoded(std::size_t(index), true);
    }
    return slot.value;
}

void StoredObject::setValue(const QString &attribute, const QVariant &value)
{
    const int index = m_entity ? m_entity->attributeIndex(attribute) : -1;
    if (index < 0)
        return Precondition::fail(lcStore(), QStringLiteral("setValue: no attribute ") + attribute);
    const EntityDescription::Attribute &description = m_entity->attributes().at(index);
    const QVariant canonical = ObjectStore::Private::canonicalValue(description, value);
    // Read through value(), so that the comparison, the undo and committedValues get the decoded
    // value and not the raw column.
    const QVariant old = this->value(attribute);
    if (old == canonical)
        return;
    Slot &slot = m_values[std::size_t(index)];
    // The first change after a save keeps what the file holds, for committedValue().
    if (!description.transient && m_committed && !isChanged(std::size_t(index)) && m_store)
        m_store->d->committedValues[this].insert(index, old);
    slot.value = canonical;
    setDecoded(std::size_t(index), true);
    // Transient attributes stop here: no changed flag, no note to the store, no undo.
    if (description.transient)
        return;
    // Must follow the test of isChanged() above, which lets only the first change record the old
    // value. With 3 in the file, setting 5 and then 7 leaves 3 in committedValues.
    setChanged(std::size_t(index), true);
    markChanged();
    registerUndo([attribute, old](StoredObject &object) { object.setValue(attribute, old); });
}

bool StoredObject::hasChangedValue(const QString &attribute) const
{
    const int index = m_entity ? m_entity->attributeIndex(attribute) : -1;
    return index >= 0 && isChanged(std::size_t(index));
}

QVariant StoredObject::committedValue(const QString &attribute) const
{
    const int index = m_entity ? m_entity->attributeIndex(attribute) : -1;
    if (index < 0 || !m_committed || m_entity->attributes().at(index).transient)
        return {};
    // The flag stays set even when an undo brings the old value back; the answer then comes from
    // committedValues, which holds that same value.
    if (!isChanged(std::size_t(index)))
        return value(attribute);
    if (!m_store)
        return {};
    return m_store->d->committedValues.value(this).value(index);
}

StoredObjectPtr StoredObject::object(const QString &relationship) const
{
    const int index = m_entity ? m_entity->relationshipIndex(relationship) : -1;
    if (index < 0 || !m_store)
        return {};
    const EntityDescription::Relationship &description = m_entity->relationships().at(index);
    if (description.toMany)
        return {};
    // Id 0 stands for no destination.
    const qint64 id = m_toOne[std::size_t(index)].id;
    return id ? m_store->objectWithID(description.destination, id) : StoredObjectPtr();
}

void StoredObject::setObject(const QString &relationship, const StoredObjectPtr &object)
{
    const int index = m_entity ? m_entity->relationshipIndex(relationship) : -1;
    if (index < 0 || m_entity->relationships().at(index).toMany)
        return Precondition::fail(lcStore(), QStringLiteral("setObject: no to-one relationship ") + relationship);
    ToOne &slot = m_toOne[std::size_t(index)];
    const qint64 old = slot.id;
    const qint64 id = object ? object->m_id : 0;
    if (old == id)
        return;
    slot.id = id;
    slot.changed = true;
    markChanged();
    const QString destination = m_entity->relationships().at(index).destination;
    // Captures the old id, not the object, and looks it up again when the undo runs.
    registerUndo([relationship, destination, old](StoredObject &self) {
        self.setObject(relationship, old && self.m_store ? self.m_store->objectWithID(destination, old)
                                                         : StoredObjectPtr());
    });
}

QList<StoredObjectPtr> StoredObject::objects(const QString &relationship) const
{
    const int index = m_entity ? m_entity->relationshipIndex(relationship) : -1;
    if (index < 0 || !m_store)
        return {};
    const EntityDescription::Relationship &description = m_entity->relationships().at(index);
    if (!description.toMany)
        return {};
    if (!description.ownsJoinTable)
        return m_store->inverseObjects(*this, relationship);
    // The ids are read from the join table on demand, even from this const method, hence the cast.
    m_store->d->loadToMany(const_cast<StoredObject &>(*this), index);
    QList<StoredObjectPtr> result;
    for (qint64 id : m_toMany[std::size_t(index)].ids) {
        // Ids for which the store returns no object are left out.
        if (StoredObjectPtr object = m_store->objectWithID(description.destination, id))
            result.append(object);
    }
    return result;
}

void StoredObject::setObjects(const QString &relationship, const QList<StoredObjectPtr> &objects)
{
    const int index = m_entity ? m_entity->relationshipIndex(relationship) : -1;
    if (index < 0 || !m_entity->relationships().at(index).toMany ||
        !m_entity->relationships().at(index).ownsJoinTable)
        return Precondition::fail(lcStore(), QStringLiteral("setObjects: no to-many relationship with a join table ") +
                                                 relationship);
    // Null entries are dropped and a repeated object keeps its first place: ids 4, 7, 4 become 4,
    // 7.
    QList<qint64> ids;
    for (const StoredObjectPtr &object : objects) {
        if (object && !ids.contains(object->m_id))
            ids.append(object->m_id);
    }
    // The list must be loaded before it is replaced, or setToManyIDs() would compare with, and
    // undo to, an empty list.
    if (m_store)
        m_store->d->loadToMany(*this, index);
    setToManyIDs(index, ids);
}

// Reading works for any to-many, but the write goes through setObjects(), which accepts only a
// relationship that owns its join table.
void StoredObject::addObject(const QString &relationship, const StoredObjectPtr &object)
{
    QList<StoredObjectPtr> list = objects(relationship);
    if (object && !list.contains(object)) {
        list.append(object);
        setObjects(relationship, list);
    }
}

void StoredObject::removeObject(const QString &relationship, const StoredObjectPtr &object)
{
    QList<StoredObjectPtr> list = objects(relationship);
    if (list.removeAll(object) > 0)
        setObjects(relationship, list);
}

void StoredObject::setToManyIDs(int relationship, const QList<qint64> &ids)
{
    ToMany &slot = m_toMany[std::size_t(relationship)];
    const QList<qint64> old = slot.ids;
    // Order counts: 4, 7 against 7, 4 is a change.
    if (old == ids)
        return;
    slot.ids = ids;
    slot.loaded = true;
    slot.changed = true;
    markChanged();
    registerUndo([relationship, old](StoredObject &object) { object.setToManyIDs(relationship, old); });
}

QVariant StoredObject::valueForKey(const QString &key) const
{
    if (!m_entity)
        return {};
    if (m_entity->attributeIndex(key) >= 0)
        return value(key);
    const int index = m_entity->relationshipIndex(key);
    if (index < 0)
        return {};
    if (!m_entity->relationships().at(index).toMany) {
        const StoredObjectPtr destination = object(key);
        return destination ? QVariant::fromValue(KeyValueObject(destination)) : QVariant();
    }
    QVariantList list;
    for (const StoredObjectPtr &destination : objects(key))
        list.append(QVariant::fromValue(KeyValueObject(destination)));
    return list;
}

// Resolves the part before the first dot and hands the rest to the object, or to each object of a
// list, found there.
QVariant StoredObject::valueForKeyPath(const QString &keyPath) const
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return valueForKey(keyPath);
    const QString first = keyPath.left(dot);
    const QString rest = keyPath.mid(dot + 1);
    const QVariant value = valueForKey(first);
    // Counts only a list directly before it. After two to-manys, as in “a.b.@count”, each object
    // of a answers for itself, giving a list such as 2, 1 and not the sum 3.
    if (rest == QLatin1String("@count"))
        return value.metaType() == QMetaType::fromType<QVariantList>() ? QVariant(qint64(value.toList().size()))
                                                                         : QVariant();
    if (value.metaType() == QMetaType::fromType<KeyValueObject>()) {
        const KeyValueObject object = value.value<KeyValueObject>();
        return object ? object->valueForKeyPath(rest) : QVariant();
    }
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return {};
    QVariantList result;
    for (const QVariant &element : value.toList()) {
        const KeyValueObject object = element.value<KeyValueObject>();
        if (!object)
            continue;
        const QVariant part = object->valueForKeyPath(rest);
        // Lists are joined into one flat list: parts (x, y) and (z) give x, y, z. Invalid parts
        // are skipped.
        if (part.metaType() == QMetaType::fromType<QVariantList>())
            result.append(part.toList());
        else if (part.isValid())
            result.append(part);
    }
    return result;
}

void StoredObject::registerUndo(std::function<void(StoredObject &)> action)
{
    if (!m_store)
        return;
    UndoManager *manager = m_store->undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    // The action holds a strong reference, so the object lives as long as the undo manager keeps
    // the action. shared_from_this() requires that a shared_ptr already owns the object.
    StoredObjectPtr self = shared_from_this();
    manager->registerUndo(m_store, [self, action = std::move(action)]() {
        // The setter run here registers the opposite change in turn. The hook comes after it, so
        // subclasses see the restored state.
        action(*self);
        self->awakeFromSnapshotEvents();
    });
}

void StoredObject::markChanged()
{
    if (m_store)
        m_store->d->noteChanged(*this);
}

} // namespace platform
