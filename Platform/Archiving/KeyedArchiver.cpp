/*
 * Flattens a value and everything inside it into one list of objects that refer to each other by
 * position, and writes that list as a binary property list. Each object with a class is filled in
 * by its encoder from the class table, which calls back into encodeObjects and encodeValue, and
 * encodeObjects recurses through reference(). The first error is kept, stops further objects from
 * being added and makes the result empty.
 */
#include "Platform/Archiving/KeyedArchiver.h"

#include "Platform/Archiving/ArchivedClasses.h"
#include "Platform/Values/PropertyListValue.h"

#include <utility>

namespace platform {

QByteArray KeyedArchiver::archivedData(const QVariant &rootObject, QString *error)
{
    KeyedArchiver archiver;
    // Has to be the first entry: reference() returns 0 for no object and after a failure.
    archiver.m_objects.append(QStringLiteral("$null"));
    const PropertyListUid root = archiver.reference(rootObject);
    if (archiver.m_error.isEmpty()) {
        const QVariantMap archive{
            {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
            {QStringLiteral("$version"), qint64(100000)},
            {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), QVariant::fromValue(root)}}},
            {QStringLiteral("$objects"), archiver.m_objects},
        };
        // A failed write leaves its message in m_error and falls through to the same exit as a
        // failed encoding.
        const QByteArray data = PropertyList::write(archive, PropertyList::Format::Binary, &archiver.m_error);
        if (!data.isEmpty())
            return data;
    }
    if (error)
        *error = archiver.m_error;
    return {};
}

void KeyedArchiver::encodeObjects(const QString &key, const QVariantList &objects)
{
    QVariantList references;
    references.reserve(objects.size());
    // Encoding a nested object redirects m_fields for a while, but reference() restores it before
    // returning, so the insert below reaches the fields of the object that made this call.
    for (const QVariant &object : objects)
        references.append(QVariant::fromValue(reference(object)));
    if (m_fields)
        m_fields->insert(key, references);
}

void KeyedArchiver::encodeValue(const QString &key, const QVariant &value)
{
    // Containers and dates need a class, so they have to go through encodeObjects instead.
    if (!ArchivedClasses::isStoredInPlace(value))
        return fail(QStringLiteral("field %1 cannot hold a %2").arg(key, PropertyListValue::typeName(value)));
    if (m_fields)
        m_fields->insert(key, value);
}

void KeyedArchiver::fail(const QString &message)
{
    // Keeps the first message, the one nearest the cause.
    if (m_error.isEmpty())
        m_error = message;
}

// Archiving the array ["a"] puts the array at 1, "a" at 2 and the class entry at 3, after "$null"
// at 0. The array's fields then hold the references 2 and 3, and the result is 1. Equal values are
// not merged: each occurrence gets its own entry.
PropertyListUid KeyedArchiver::reference(const QVariant &object)
{
    if (!m_error.isEmpty() || !object.isValid())
        return {0};
    if (ArchivedClasses::isStoredInPlace(object)) {
        m_objects.append(object);
        return {quint64(m_objects.size() - 1)};
    }
    const ArchivedClass *archivedClass = ArchivedClasses::forValue(object);
    if (!archivedClass) {
        fail(QStringLiteral("a %1 cannot be archived").arg(PropertyListValue::typeName(object)));
        return {0};
    }
    // Plain values have returned above, so they are still accepted inside the deepest container
    // allowed.
    if (m_depth >= PropertyList::maximumDepth) {
        fail(QStringLiteral("objects are nested more than %1 deep").arg(PropertyList::maximumDepth));
        return {0};
    }

    // The object takes its place before its parts, as readers of the platform's archives
    // find the root object first.
    const qsizetype index = m_objects.size();
    m_objects.append(QVariant());
    QVariantMap fields;
    // The new fields live on this call's stack, so the outer pointer must be put back before
    // returning.
    QVariantMap *outer = std::exchange(m_fields, &fields);
    ++m_depth;
    archivedClass->encode(object, *this);
    --m_depth;
    m_fields = outer;
    fields.insert(QStringLiteral("$class"),
                  QVariant::fromValue(classReference(archivedClass->name, archivedClass->classes)));
    // Stored by index, as the encoder and the class entry may have grown the list and moved its
    // elements.
    m_objects[index] = fields;
    return {quint64(index)};
}

PropertyListUid KeyedArchiver::classReference(const QString &className, const QStringList &classes)
{
    // Each class name gets one entry, shared by all its objects; the first call's list of bases
    // stays.
    const auto found = m_classes.constFind(className);
    if (found != m_classes.cend())
        return *found;
    const QVariantList classList(classes.cbegin(), classes.cend());
    m_objects.append(QVariantMap{{QStringLiteral("$classname"), className}, {QStringLiteral("$classes"), classList}});
    const PropertyListUid uid{quint64(m_objects.size() - 1)};
    m_classes.insert(className, uid);
    return uid;
}

} // namespace platform
