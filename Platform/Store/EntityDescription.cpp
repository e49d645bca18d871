#include "Platform/Store/EntityDescription.h"

namespace platform {

EntityDescription::EntityDescription(const QString &name, int sinceVersion)
    : m_name(name), m_sinceVersion(sinceVersion)
{
}

void EntityDescription::addAttribute(const Attribute &attribute)
{
    m_attributes.append(attribute);
}

void EntityDescription::addRelationship(const Relationship &relationship)
{
    m_relationships.append(relationship);
}

int EntityDescription::attributeIndex(const QString &name) const
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name == name)
            return i;
    }
    return -1;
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
    const int index = attributeIndex(attribute);
    if (index >= 0)
        m_attributes[index].transformerName = transformerName;
}

QString EntityDescription::joinTable(const Relationship &relationship) const
{
    return m_name + QLatin1Char('_') + relationship.name;
}

} // namespace platform
