#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace platform {

// A reference to another object of a keyed archive ("CF$UID"). Only binary property lists
// carry it natively; the XML form writes it as a dictionary {"CF$UID": n} and reads it back.
struct PropertyListUid
{
    quint64 value = 0;
    friend bool operator==(PropertyListUid a, PropertyListUid b) { return a.value == b.value; }
};

// Property lists: the value tree every stored dictionary of the program uses.
//
// A value is a QVariant holding one of: QVariantMap (dictionary, string keys), QVariantList
// (array), QString, QByteArray (data), QDateTime (a date, kept in UTC, any year), bool,
// qint64 (integer; writing also takes int, uint and quint64), double (real) or
// PropertyListUid. Round trips keep those types: an integer stays an integer, a real a real.
//
// Readers take outside data and never crash, hang or recurse without bound on it: every
// offset, count and reference is checked against the bytes present, reference cycles and
// nesting deeper than maximumDepth are refused. Failure gives an invalid QVariant and, when
// asked, a message saying what was wrong.
//
// Every function may run on any thread; none keeps state between calls.
class PropertyList
{
public:
    enum class Format {
        Binary,   // "bplist00"
        Xml,      // <plist version="1.0">
        OpenStep, // the old text form { key = value; }; read only
    };

    static constexpr int maximumDepth = 512;

    // Reads any of the three forms, telling them apart by their first bytes.
    static QVariant read(const QByteArray &data, QString *error = nullptr, Format *format = nullptr);

    // Writes Binary or Xml. Fails (empty result, error set) for OpenStep and for values of
    // other types than the ones above, including QVariantMap keys that are not plain strings.
    static QByteArray write(const QVariant &value, Format format, QString *error = nullptr);

    static QVariant readFile(const QString &path, QString *error = nullptr, Format *format = nullptr);

    // Writes through a temporary file renamed over the target: a failed write leaves any old
    // file as it was.
    [[nodiscard]] static bool writeFile(const QVariant &value, const QString &path, Format format,
                          QString *error = nullptr);
};

} // namespace platform

Q_DECLARE_METATYPE(platform::PropertyListUid)
