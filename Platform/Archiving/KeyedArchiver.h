#pragma once

#include "Platform/Values/PropertyList.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

namespace platform {

// Writes keyed archives: a binary property list {"$archiver": "NSKeyedArchiver",
// "$version": 100000, "$top": {"root": ref}, "$objects": [...]}, where every object is one
// entry of "$objects" and refers to others by PropertyListUid. Entry 0 is "$null" and stands
// for no object.
//
// Strings, numbers, booleans and data are stored as themselves; arrays, dictionaries and the
// classes of the ArchivedClasses table (index sets, ...) as dictionaries naming their class.
// Any other value cannot be archived. Runs on any thread; keeps no state between calls.
class KeyedArchiver
{
public:
    static QByteArray archivedData(const QVariant &rootObject, QString *error = nullptr);

    // What a class's encoder writes into the fields of the object it encodes.
    void encodeObjects(const QString &key, const QVariantList &objects);
    // A plain integer, real, boolean, string or data field, stored in place.
    void encodeValue(const QString &key, const QVariant &value);

    // Stops the archive with this message; the first failure is the one reported.
    void fail(const QString &message);

private:
    KeyedArchiver() = default;
    PropertyListUid reference(const QVariant &object);
    PropertyListUid classReference(const QString &className, const QStringList &classes);

    QVariantList m_objects;
    QHash<QString, PropertyListUid> m_classes;
    QVariantMap *m_fields = nullptr;
    int m_depth = 0;
    QString m_error;
};

} // namespace platform
