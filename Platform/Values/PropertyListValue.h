#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

// What the property-list readers and writers share: which kind of value a QVariant holds and
// how dates map to the seconds since 2001-01-01 00:00:00 UTC that the formats count in.
class PropertyListValue
{
public:
    enum class Kind {
        Unsupported,
        Dictionary,
        Array,
        String,
        Data,
        Date,
        Boolean,
        Integer,         // fits in qint64
        UnsignedInteger, // a quint64 above INT64_MAX
        Real,
        Uid,
    };

    static Kind kind(const QVariant &value);

    // The key of the one-entry dictionary that stands for a PropertyListUid where a format has
    // no native form for it.
    static QString uidKey() { return QStringLiteral("CF$UID"); }

    // An invalid QDateTime when the seconds are not finite or lie beyond what QDateTime holds.
    static QDateTime dateFromReferenceSeconds(double seconds);
    static double referenceSeconds(const QDateTime &date);

    // 0 to 15 for an ASCII hex digit, -1 for anything else.
    static int hexDigitValue(QChar c);

    // The name of the value's type for error messages.
    static QString typeName(const QVariant &value);
};

} // namespace platform
