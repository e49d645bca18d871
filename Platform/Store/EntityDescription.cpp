/*
 * Builds up the description of one entity and answers questions about it. Attributes and
 * relationships are appended in order, and their positions are the indexes by which the store
 * addresses an object's slots. Attributes are found through a hash that addAttribute() keeps in
 * step, relationships by a linear search.
 */
#include "Platform/Store/EntityDescription.h"

namespace platform {

EntityDescription::EntityDescription(const QString &name, int sinceVersion)
    : m_name(name), m_sinceVersion(sinceVersion)
{
}

void EntityDescription::addAttribute(const Attribute &attribute)
{
    // The first of two attributes of one name answers for it, as a search would find it.
    if (!m_attributeIndexes.contains(attribute.name))
        m_attributeIndexes.insert(attribute.name, int(m_attributes.size()));
    m_attributes.append(attribute);
}

void EntityDescription::addRelationship(const Relationship &relationship)
{
    m_relationships.append(relationship);
}

int EntityDescription::attributeIndex(const QString &name) const
{
    return m_attributeIndexes.value(name, -1);
}

int EntityDescription::relationshipIndex(const QString &name) const
{
    for (int i = 0; i < m_relationships.size(); ++i) {
        if (m_relationships.at(i).name == name)
            return i;
    }
    return -1;
}

void EntityDescription::setTransformerName(const QString &attribute, const QString &transformerName)
{
    // A name that is no attribute is ignored without a message.
    const int index = attributeIndex(attribute);
    if (index >= 0)
        m_attributes[index].transformerName = transformerName;
}

void EntityDescription::setKeyDependencies(const QString &key, const QStringList &attributes)
{
    m_keyDependencies.insert(key, attributes);
}

QStringList EntityDescription::attributesForKey(const QString &key) const
{
    // Declared dependencies win even over an attribute of the same name, and an empty declared
    // list means that nothing is read for the key.
    const auto found = m_keyDependencies.constFind(key);
    if (found != m_keyDependencies.constEnd())
        return found.value();
    return attributeIndex(key) >= 0 ? QStringList{key} : QStringList();
}

QString EntityDescription::joinTable(const Relationship &relationship) const
{
    return m_name + QLatin1Char('_') + relationship.name;
}

} // namespace platform
