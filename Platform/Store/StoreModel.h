#pragma once

#include "Platform/Store/EntityDescription.h"

#include <QList>
#include <QString>

namespace platform {

// The entities of one kind of store, its identifier (written into every store made from it,
// so that a store of another kind or another program is refused) and its schema version.
// Later versions only add entities, attributes and relationships: an older store is brought
// up to date by adding their tables and columns.
class StoreModel
{
public:
    StoreModel(const QString &identifier, int version);

    QString identifier() const { return m_identifier; }
    int version() const { return m_version; }

    void addEntity(const EntityDescription &entity);
    const QList<EntityDescription> &entities() const { return m_entities; }
    // nullptr when there is no such entity.
    const EntityDescription *entity(const QString &name) const;
    EntityDescription *entity(const QString &name);

    // False, with the reason, when a relationship names an entity or inverse that is missing
    // or an attribute is described twice.
    bool isValid(QString *reason = nullptr) const;

private:
    QString m_identifier;
    int m_version;
    QList<EntityDescription> m_entities;
};

} // namespace platform
