/*
 * Holds the entity descriptions of a store in the order they were added, finds them by name and
 * checks that they fit together. addEntity() accepts anything, so isValid() is to be called once
 * all entities are in: a relationship may name an entity added later.
 */
#include "Platform/Store/StoreModel.h"

#include <QSet>

namespace platform {

StoreModel::StoreModel(const QString &identifier, int version) : m_identifier(identifier), m_version(version) {}

void StoreModel::addEntity(const EntityDescription &entity)
{
    m_entities.append(entity);
}

const EntityDescription *StoreModel::entity(const QString &name) const
{
    for (const EntityDescription &entity : m_entities) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}

// The pointer leads into the list itself. A later addEntity() may move the elements, so don't keep
// it across one.
EntityDescription *StoreModel::entity(const QString &name)
{
    for (EntityDescription &entity : m_entities) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}

// Stops at the first problem and names it as entity.member in the reason.
bool StoreModel::isValid(QString *reason) const
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    for (const EntityDescription &entity : m_entities) {
        QSet<QString> names;
        for (const EntityDescription::Attribute &attribute : entity.attributes()) {
            // The name “id” is reserved. Attributes and relationships share one set of names,
            // because valueForKey() looks both up by the same key.
            if (attribute.name.isEmpty() || attribute.name == QLatin1String("id") || names.contains(attribute.name))
                return fail(entity.name() + QLatin1Char('.') + attribute.name + QLatin1String(": bad name"));
            names.insert(attribute.name);
        }
        for (const EntityDescription::Relationship &relationship : entity.relationships()) {
            if (names.contains(relationship.name))
                return fail(entity.name() + QLatin1Char('.') + relationship.name + QLatin1String(": bad name"));
            names.insert(relationship.name);
            const EntityDescription *destination = this->entity(relationship.destination);
            if (!destination)
                return fail(entity.name() + QLatin1Char('.') + relationship.name + QLatin1String(": no destination"));
            if (!relationship.inverse.isEmpty() && destination->relationshipIndex(relationship.inverse) < 0)
                return fail(entity.name() + QLatin1Char('.') + relationship.name + QLatin1String(": no inverse"));
            // A to-many without its own join table is read through its inverse, which must
            // therefore own one. An empty inverse passes the check above but not this one.
            if (relationship.toMany && !relationship.ownsJoinTable) {
                const int inverse = destination->relationshipIndex(relationship.inverse);
                if (inverse < 0 || !destination->relationships().at(inverse).ownsJoinTable)
                    return fail(entity.name() + QLatin1Char('.') + relationship.name +
                                QLatin1String(": no join table"));
            }
        }
    }
    return true;
}

} // namespace platform
