#pragma once

#include "Platform/Archiving/ArchivedClasses.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Values/PropertyListValue.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform {

// Reads keyed archives written by KeyedArchiver or by the platform the stored data comes
// from, in any property-list form.
//
// Archives are outside data, so reading trusts nothing: only the classes the caller allows
// are decoded (strings, numbers, booleans and data need no permission), every reference is
// checked against "$objects", an object that refers back to itself through any chain is
// refused, and so is nesting deeper than PropertyList::maximumDepth. An object referenced from
// many places is decoded once and shared; an archive whose unfolded tree passes
// PropertyListValue::unfoldedSizeLimit() of its size is refused. Runs on any thread; keeps no
// state between calls.
class KeyedUnarchiver
{
public:
    // The root object, or an invalid QVariant when the archive holds none or cannot be read
    // (then *error says why). allowedClasses are class names as in the ArchivedClasses table
    // ("NSIndexSet", "NSArray", "NSDictionary", "NSDate").
    static QVariant unarchivedObject(const QByteArray &data, const QStringList &allowedClasses,
                                     QString *error = nullptr);
    // The same, admitting the caller's own classes too: an object whose "$classname" is the
    // name (or one of alsoReads) of one of them is decoded by its decode function, ahead of
    // the table's classes. Only name, alsoReads and decode are used.
    static QVariant unarchivedObject(const QByteArray &data, const QStringList &allowedClasses,
                                     const QList<ArchivedClass> &ownClasses, QString *error = nullptr);

    // What a class's decoder reads from the fields of the object it decodes. Each answers
    // nothing, and records why, when the field is missing or of another kind.
    bool containsKey(const QString &key) const;
    std::optional<QVariantList> decodeObjects(const QString &key);
    // The object the field refers to; an invalid QVariant for "no object".
    std::optional<QVariant> decodeObject(const QString &key);
    // A size as the platform writes one: the text "{w, h}", in the field or referred to.
    std::optional<Size> decodeSize(const QString &key);
    std::optional<qint64> decodeInteger(const QString &key);
    std::optional<double> decodeReal(const QString &key);
    std::optional<QByteArray> decodeData(const QString &key);

    // Fails the whole archive with this message; the first failure is the one reported.
    std::nullopt_t fail(const QString &message);

private:
    KeyedUnarchiver() = default;
    std::optional<QVariant> objectAt(const QVariant &reference);
    std::optional<QVariant> decodeClassObject(const QVariantMap &fields);
    std::optional<QVariant> field(const QString &key);
    std::optional<QVariant> fieldOfKind(const QString &key, PropertyListValue::Kind kind, const char *kindName);
    bool countUnfolded(quint64 size);

    QVariantList m_objects;
    QStringList m_allowed;
    QList<ArchivedClass> m_ownClasses;
    struct Decoded
    {
        QVariant object;
        quint64 unfoldedSize = 0;
    };
    QHash<quint64, Decoded> m_decoded;
    quint64 m_sizeLimit = 0;
    quint64 m_unfolded = 0; // of the object being decoded, so far
    QSet<quint64> m_inProgress;
    const QVariantMap *m_fields = nullptr;
    QString m_error;
};

} // namespace platform
