#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

class StoredObject;

// One kind of stored object, described in code: its attributes (each a column of the
// entity's table) and its relationships (a to-one is a column holding the other object's
// number; a to-many is a join table kept by the side that declares it with a table).
class EntityDescription
{
public:
    enum class Type {
        Integer8,
        Integer16,
        Integer32,
        Integer64,
        UnsignedInteger64,
        Double,
        Boolean,
        String,
        Date,
        Data,
        // A property-list value (dictionary, array ...), stored as a binary property list.
        PropertyList,
    };

    // Values above this many bytes read from a file count as damaged, not as values.
    static constexpr qint64 defaultMaximumSize = 16 * 1024 * 1024;

    struct Attribute
    {
        Attribute() = default;
        Attribute(const QString &attributeName, Type attributeType, const QString &transformer = {})
            : name(attributeName), type(attributeType), transformerName(transformer)
        {
        }
        static Attribute transientAttribute(const QString &attributeName, Type attributeType)
        {
            Attribute attribute(attributeName, attributeType);
            attribute.transient = true;
            return attribute;
        }

        QString name;
        Type type = Type::String;
        // Kept in memory only, never written.
        bool transient = false;
        // The store's value transformer that turns the value into the stored bytes and back;
        // empty for none. A transformed attribute is stored as a blob whatever its type.
        QString transformerName;
        qint64 maximumSize = defaultMaximumSize;
        // The schema version that brought the attribute (migrations add its column).
        int sinceVersion = 1;
    };

    enum class DeleteRule { Nullify, Cascade };

    struct Relationship
    {
        Relationship() = default;
        Relationship(const QString &relationshipName, const QString &destinationEntity, bool isToMany = false,
                     const QString &inverseName = {})
            : name(relationshipName), destination(destinationEntity), toMany(isToMany), inverse(inverseName)
        {
        }

        QString name;
        QString destination;
        bool toMany = false;
        // The relationship of the destination that answers this one; empty for none.
        QString inverse;
        // A to-many whose join table is declared on the other side reads that table.
        bool ownsJoinTable = true;
        DeleteRule deleteRule = DeleteRule::Nullify;
        int sinceVersion = 1;
    };

    using Factory = std::function<std::shared_ptr<StoredObject>()>;

    EntityDescription() = default;
    explicit EntityDescription(const QString &name, int sinceVersion = 1);

    QString name() const { return m_name; }
    int sinceVersion() const { return m_sinceVersion; }

    void addAttribute(const Attribute &attribute);
    void addRelationship(const Relationship &relationship);
    const QList<Attribute> &attributes() const { return m_attributes; }
    const QList<Relationship> &relationships() const { return m_relationships; }
    // -1 when there is none of that name.
    int attributeIndex(const QString &name) const;
    int relationshipIndex(const QString &name) const;
    void setTransformerName(const QString &attribute, const QString &transformerName);

    // The attributes a value that objects work out by key (a subclass's derived key) reads, so
    // that a fetch sorted by that key can decode them beforehand, all at once.
    void setKeyDependencies(const QString &key, const QStringList &attributes);
    // The attributes read for a key: those declared, else the attribute of that name.
    QStringList attributesForKey(const QString &key) const;

    // Makes the objects of the entity (a subclass of StoredObject); plain objects without one.
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    const Factory &factory() const { return m_factory; }

    // The join table of a to-many relationship declared here.
    QString joinTable(const Relationship &relationship) const;

private:
    QString m_name;
    int m_sinceVersion = 1;
    QList<Attribute> m_attributes;
    // Values are read by attribute name all the time: looked up, not searched for.
    QHash<QString, int> m_attributeIndexes;
    QList<Relationship> m_relationships;
    QHash<QString, QStringList> m_keyDependencies;
    Factory m_factory;
};

} // namespace platform
