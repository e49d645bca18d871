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

    // Objects of the binary form and of keyed archives may be referenced from many places, so
    // a small input can stand for a value tree far larger than itself, which every writer and
    // every walk of the tree then copies in full. Readers add up the unfolded tree and refuse
    // it past unfoldedSizeLimit(): one for each value, and one more for each whole 16 bytes of a
    // string or data (a long text shared many times costs as much as many values).
    static constexpr quint64 unfoldingFactor = 64;
    static quint64 unfoldedSizeLimit(qsizetype inputSize);
    // What one value that is not a container adds to the unfolded size.
    static quint64 unfoldedSize(const QVariant &scalar);

    // The name of the value's type for error messages.
    static QString typeName(const QVariant &value);
};

} // namespace platform
