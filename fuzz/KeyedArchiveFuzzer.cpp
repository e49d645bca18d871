// Keyed archives, as stores and older browser files hold them: property lists whose objects
// refer to each other by number.

#include "fuzz/FuzzSupport.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Collections/IndexSet.h"

#include <QDateTime>

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

namespace tl::fuzz {

namespace {

// The classes the unarchiver is told to accept. The seeds hold lists, maps, index sets and a date,
// so a class dropped here could turn a seed into a refused input.
const QStringList everyClass{QStringLiteral("NSArray"), QStringLiteral("NSDictionary"),
                             QStringLiteral("NSIndexSet"), QStringLiteral("NSDate")};

} // namespace

QList<QByteArray> seeds()
{
    // An index set in separate pieces, stored beside the single-index set below, so that the
    // corpus begins with both kinds.
    platform::IndexSet several(1);
    several.addIndexesInRange(300, 100);
    return {
        KeyedArchiver::archivedData(QVariantList{QVariant::fromValue(several),
                                                 QVariant::fromValue(platform::IndexSet(7)),
                                                 QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}},
                                                 QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), qint64(3), 2.5}),
        KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("a"), QVariantList{QByteArray("x"), true}}})};
}

void run(const QByteArray &input)
{
    QString error;
    const QVariant value = KeyedUnarchiver::unarchivedObject(input, everyClass, &error);
    // The error text decides whether the archive was refused, and a refusal must not hand back a
    // partly read value.
    if (!error.isEmpty()) {
        check(!value.isValid(), "a refused archive gave a value");
        return;
    }
    // No error and no value is let through unchecked. A value must be writable again, but it is
    // not read back or compared.
    if (value.isValid())
        check(!KeyedArchiver::archivedData(value).isEmpty(), "an archive that reads cannot be written");
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
