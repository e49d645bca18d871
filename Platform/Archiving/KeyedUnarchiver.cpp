/*
 * Turns the bytes of a keyed archive into one QVariant tree. The static entry point checks the
 * envelope, then hands the root reference to objectAt(), and decodeClassObject() picks the class's
 * decode function. That function reads its fields through the decode methods, which lead back into
 * objectAt() for nested objects, so reading is recursive. m_fields and m_unfolded belong to the
 * object being decoded and are swapped around each nested one. Once an error is recorded, field()
 * and objectAt() answer nothing, which unwinds the read.
 */
#include "Platform/Archiving/KeyedUnarchiver.h"

#include "Platform/Archiving/ArchivedClasses.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"

#include <utility>

namespace platform {

namespace {

using Kind = PropertyListValue::Kind;

std::optional<quint64> uidValue(const QVariant &value)
{
    if (PropertyListValue::kind(value) != Kind::Uid)
        return std::nullopt;
    return value.value<PropertyListUid>().value;
}

} // namespace

QVariant KeyedUnarchiver::unarchivedObject(const QByteArray &data, const QStringList &allowedClasses,
                                           QString *error)
{
    return unarchivedObject(data, allowedClasses, {}, error);
}

QVariant KeyedUnarchiver::unarchivedObject(const QByteArray &data, const QStringList &allowedClasses,
                                           const QList<ArchivedClass> &ownClasses, QString *error)
{
    KeyedUnarchiver unarchiver;
    unarchiver.m_allowed = allowedClasses;
    unarchiver.m_ownClasses = ownClasses;
    // Set before the first objectAt(), since countUnfolded() measures against it and its default
    // is 0.
    unarchiver.m_sizeLimit = PropertyListValue::unfoldedSizeLimit(data.size());

    QString readError;
    const QVariant archive = PropertyList::read(data, &readError);
    const QVariantMap top = archive.toMap();
    if (!archive.isValid()) {
        unarchiver.fail(QStringLiteral("not a property list: %1").arg(readError));
    } else if (archive.typeId() != QMetaType::QVariantMap
               || top.value(QStringLiteral("$archiver")) != QVariant(QStringLiteral("NSKeyedArchiver"))
               || PropertyListValue::kind(top.value(QStringLiteral("$version"))) != Kind::Integer
               || top.value(QStringLiteral("$version")).toLongLong() != 100000
               || top.value(QStringLiteral("$objects")).typeId() != QMetaType::QVariantList
               || top.value(QStringLiteral("$top")).typeId() != QMetaType::QVariantMap) {
        unarchiver.fail(QStringLiteral("not a keyed archive"));
    } else {
        unarchiver.m_objects = top.value(QStringLiteral("$objects")).toList();
        const QVariantMap roots = top.value(QStringLiteral("$top")).toMap();
        if (!roots.contains(QStringLiteral("root")))
            unarchiver.fail(QStringLiteral("the archive has no root object"));
        else if (const std::optional<QVariant> root = unarchiver.objectAt(roots.value(QStringLiteral("root"))))
            return *root;
    }
    // Reached only on failure; a successful read returns above and leaves *error untouched. A root
    // of reference 0 also succeeds, with an invalid QVariant, so that result without an error
    // means no object.
    if (error)
        *error = unarchiver.m_error;
    return {};
}

bool KeyedUnarchiver::containsKey(const QString &key) const
{
    return m_fields && m_fields->contains(key);
}

std::optional<QVariantList> KeyedUnarchiver::decodeObjects(const QString &key)
{
    const std::optional<QVariant> references = field(key);
    if (!references)
        return std::nullopt;
    if (references->typeId() != QMetaType::QVariantList)
        return fail(QStringLiteral("field %1 is not a list of objects").arg(key));
    // A repeated reference is charged again by objectAt(). One failing element drops the whole
    // list, while an empty list is a valid result.
    QVariantList objects;
    for (const QVariant &reference : references->toList()) {
        const std::optional<QVariant> object = objectAt(reference);
        if (!object)
            return std::nullopt;
        objects.append(*object);
    }
    return objects;
}

std::optional<QVariant> KeyedUnarchiver::decodeObject(const QString &key)
{
    const std::optional<QVariant> reference = field(key);
    return reference ? objectAt(*reference) : std::nullopt;
}

std::optional<Size> KeyedUnarchiver::decodeSize(const QString &key)
{
    std::optional<QVariant> text = field(key);
    if (text && PropertyListValue::kind(*text) == Kind::Uid)
        text = objectAt(*text);
    if (!text)
        return std::nullopt;
    if (PropertyListValue::kind(*text) != Kind::String)
        return fail(QStringLiteral("field %1 is not a size").arg(key));
    return sizeFromString(text->toString());
}

std::optional<qint64> KeyedUnarchiver::decodeInteger(const QString &key)
{
    const std::optional<QVariant> value = fieldOfKind(key, Kind::Integer, "an integer");
    return value ? std::optional<qint64>(value->toLongLong()) : std::nullopt;
}

std::optional<double> KeyedUnarchiver::decodeReal(const QString &key)
{
    const std::optional<QVariant> value = fieldOfKind(key, Kind::Real, "a real");
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

std::optional<QByteArray> KeyedUnarchiver::decodeData(const QString &key)
{
    const std::optional<QVariant> value = fieldOfKind(key, Kind::Data, "data");
    return value ? std::optional<QByteArray>(value->toByteArray()) : std::nullopt;
}

// Callers can write return fail(...) whatever their optional holds. Outer levels call this again
// while unwinding, so keeping the first message preserves the innermost cause. An empty m_error
// means no failure, so the message must not be empty.
std::nullopt_t KeyedUnarchiver::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return std::nullopt;
}

std::optional<QVariant> KeyedUnarchiver::field(const QString &key)
{
    if (!m_error.isEmpty())
        return std::nullopt;
    if (!containsKey(key))
        return fail(QStringLiteral("field %1 is missing").arg(key));
    return m_fields->value(key);
}

std::optional<QVariant> KeyedUnarchiver::fieldOfKind(const QString &key, PropertyListValue::Kind kind,
                                                      const char *kindName)
{
    const std::optional<QVariant> value = field(key);
    // The kind must match exactly; nothing is converted, so an integer in a real field fails.
    if (value && PropertyListValue::kind(*value) != kind)
        return fail(QStringLiteral("field %1 is not %2").arg(key, QLatin1String(kindName)));
    return value;
}

std::optional<QVariant> KeyedUnarchiver::objectAt(const QVariant &reference)
{
    if (!m_error.isEmpty())
        return std::nullopt;
    const std::optional<quint64> uid = uidValue(reference);
    if (!uid)
        return fail(QStringLiteral("a %1 stands where a reference belongs").arg(PropertyListValue::typeName(reference)));
    if (*uid == 0)
        return countUnfolded(1) ? std::optional<QVariant>(QVariant()) : std::nullopt;
    // Compared as unsigned 64-bit before the cast below, so a huge uid cannot become a negative
    // index.
    if (*uid >= quint64(m_objects.size()))
        return fail(QStringLiteral("reference %1 lies beyond the %2 objects").arg(*uid).arg(m_objects.size()));
    if (const auto decoded = m_decoded.constFind(*uid); decoded != m_decoded.cend()) {
        // A shared object is decoded once but charged in full at each reference: one of size 10
        // used three times adds 30.
        if (!countUnfolded(decoded->unfoldedSize))
            return std::nullopt;
        return decoded->object;
    }

    const QVariant &entry = m_objects.at(qsizetype(*uid));
    if (ArchivedClasses::isStoredInPlace(entry)) {
        if (!countUnfolded(PropertyListValue::unfoldedSize(entry)))
            return std::nullopt;
        return entry;
    }
    if (entry.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("object %1 is a %2").arg(*uid).arg(PropertyListValue::typeName(entry)));
    // An object enters m_decoded only when finished, so a reference back to one still being
    // decoded gets past the lookup above and is caught here.
    if (m_inProgress.contains(*uid))
        return fail(QStringLiteral("object %1 contains itself").arg(*uid));
    // Each unfinished object encloses the next, so the size of the set is the nesting depth.
    if (m_inProgress.size() >= PropertyList::maximumDepth)
        return fail(QStringLiteral("objects are nested more than %1 deep").arg(PropertyList::maximumDepth));

    m_inProgress.insert(*uid);
    // Counts this object on its own, starting at 1 for itself, then restores the outer count and
    // adds the result. With 5 counted outside, an object holding two null references comes to 3
    // and the outer count to 8.
    const quint64 outer = std::exchange(m_unfolded, 1);
    const std::optional<QVariant> object = decodeClassObject(entry.toMap());
    const quint64 unfolded = std::exchange(m_unfolded, outer);
    m_inProgress.remove(*uid);
    if (!object || !countUnfolded(unfolded))
        return std::nullopt;
    m_decoded.insert(*uid, {*object, unfolded});
    return object;
}

// Adds an object's unfolded size to the object being decoded, which stays within the limit.
bool KeyedUnarchiver::countUnfolded(quint64 size)
{
    // Subtracting avoids the overflow that adding a large size could cause, but needs m_unfolded
    // to be at most the limit. With a limit of 100 and 90 counted, 10 still fits and 11 fails.
    if (size > m_sizeLimit - m_unfolded) {
        fail(QStringLiteral("shared objects unfold to more than %1 times the size of the archive")
                 .arg(PropertyListValue::unfoldingFactor));
        return false;
    }
    m_unfolded += size;
    return true;
}

std::optional<QVariant> KeyedUnarchiver::decodeClassObject(const QVariantMap &fields)
{
    const std::optional<quint64> classUid = uidValue(fields.value(QStringLiteral("$class")));
    if (!classUid || *classUid == 0 || *classUid >= quint64(m_objects.size()))
        return fail(QStringLiteral("an object names no class"));
    const QVariantMap description = m_objects.at(qsizetype(*classUid)).toMap();
    const QVariant className = description.value(QStringLiteral("$classname"));
    if (className.typeId() != QMetaType::QString)
        return fail(QStringLiteral("an object names no class"));

    const ArchivedClass *archivedClass = nullptr;
    // The caller's own classes need no entry in m_allowed, and the first match in list order wins.
    for (const ArchivedClass &own : std::as_const(m_ownClasses)) {
        if (own.name == className.toString() || own.alsoReads.contains(className.toString())) {
            archivedClass = &own;
            break;
        }
    }
    if (!archivedClass) {
        archivedClass = ArchivedClasses::forArchivedName(className.toString());
        // Permission goes by the table's name, not the archived one, so allowing a class also
        // admits other archived names the table maps to it.
        if (archivedClass && !m_allowed.contains(archivedClass->name))
            archivedClass = nullptr;
    }
    if (!archivedClass || !archivedClass->decode)
        return fail(QStringLiteral("class %1 is not allowed here").arg(className.toString()));

    // The decoder may recurse into objects with fields of their own; putting the outer pointer
    // back lets the enclosing decoder go on reading its keys.
    const QVariantMap *outer = std::exchange(m_fields, &fields);
    std::optional<QVariant> object = archivedClass->decode(*this);
    m_fields = outer;
    // Gives a message for decoders that return nothing without one; a cause recorded earlier
    // stays.
    if (!object)
        return fail(QStringLiteral("a damaged %1").arg(className.toString()));
    // A decoder may return a value although one of its reads failed; the recorded error still
    // rejects it.
    if (!m_error.isEmpty())
        return std::nullopt;
    return object;
}

} // namespace platform
