/*
 * Archives a value and passes the bytes through the inherited encryption; reading decrypts first
 * and unarchives after, so the key handling stays in the base class.
 */
#include "Tessellaray/Source/Core/TLEncryptedObjectTransformer.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"

#include <QLoggingCategory>

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

namespace {

Q_LOGGING_CATEGORY(lcEncryptedObjects, "tl.core.encryptedobjects")

// The classes a stored attribute may hold.
const QStringList storedClasses{QStringLiteral("NSArray"), QStringLiteral("NSDictionary"), QStringLiteral("NSDate"),
                                QStringLiteral("NSIndexSet")};

} // namespace

QVariant TLEncryptedObjectTransformer::transformedValue(const QVariant &value) const
{
    // An unset attribute stays unset and logs no warning.
    if (!value.isValid())
        return {};
    QString error;
    const QByteArray archive = KeyedArchiver::archivedData(value, &error);
    // An empty archive counts as failure; the caller gets no value, and the reason goes only to
    // the log.
    if (archive.isEmpty()) {
        qCWarning(lcEncryptedObjects, "A value could not be stored: %s", qUtf8Printable(error));
        return {};
    }
    return dataValue(encrypted(archive));
}

QVariant TLEncryptedObjectTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return {};
    const QByteArray archive = decrypted(value.toByteArray());
    // Null means there are no bytes to unarchive, so the unarchiver is never asked.
    if (archive.isNull())
        return {};
    return KeyedUnarchiver::unarchivedObject(archive, storedClasses);
}
