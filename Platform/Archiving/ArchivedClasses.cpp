/*
 * Turns arrays, dictionaries, dates and index sets into the fields of a keyed archive and back. A
 * fixed table pairs each class name with a test, an encoder and a decoder; lookup goes by value
 * when writing and by class name when reading. The encoders put their fields into the archiver,
 * and containers hand it their elements, which brings it back to this table for nested values. The
 * decoders ask the unarchiver for the same fields and check them before building a value,
 * returning nothing when they do not fit.
 */
#include "Platform/Archiving/ArchivedClasses.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Values/PropertyListValue.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Encoders and decoders share these names, so changing one also makes archives written earlier
// unreadable.
const QString objectsKey = QStringLiteral("NS.objects");
const QString keysKey = QStringLiteral("NS.keys");
const QString rangeCountKey = QStringLiteral("NSRangeCount");
const QString locationKey = QStringLiteral("NSLocation");
const QString lengthKey = QStringLiteral("NSLength");
const QString rangeDataKey = QStringLiteral("NSRangeData");
const QString timeKey = QStringLiteral("NS.time");

// Arrays and dictionaries of the platform cannot hold "no object".
bool holdsNoObject(const QVariantList &objects)
{
    // An invalid QVariant is what stands for "no object" here; an empty string or an empty list is
    // valid and passes.
    return std::any_of(objects.cbegin(), objects.cend(), [](const QVariant &object) { return !object.isValid(); });
}

// --- arrays

bool handlesArray(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

void encodeArray(const QVariant &value, KeyedArchiver &archiver)
{
    const QVariantList objects = value.toList();
    // Checked before encoding because the archiver would not object: it turns an invalid value
    // into a reference to entry 0, the "$null" entry, without an error.
    if (holdsNoObject(objects))
        return archiver.fail(QStringLiteral("an array cannot hold no object"));
    archiver.encodeObjects(objectsKey, objects);
}

std::optional<QVariant> decodeArray(KeyedUnarchiver &unarchiver)
{
    const std::optional<QVariantList> objects = unarchiver.decodeObjects(objectsKey);
    if (!objects)
        return std::nullopt;
    // The elements may all decode and one still be no object, so this is a separate test from the
    // failed decode above.
    if (holdsNoObject(*objects))
        return unarchiver.fail(QStringLiteral("an array holds no object"));
    return *objects;
}

// --- dictionaries

bool handlesDictionary(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

void encodeDictionary(const QVariant &value, KeyedArchiver &archiver)
{
    const QVariantMap dictionary = value.toMap();
    QVariantList keys;
    QVariantList objects;
    // Keys and objects are appended in the same turn, so position i of one list belongs to
    // position i of the other. The map iterates in key order, which keeps the written order
    // independent of the order of insertion.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        keys.append(it.key());
        objects.append(it.value());
    }
    if (holdsNoObject(objects))
        return archiver.fail(QStringLiteral("a dictionary cannot hold no object"));
    archiver.encodeObjects(keysKey, keys);
    archiver.encodeObjects(objectsKey, objects);
}

std::optional<QVariant> decodeDictionary(KeyedUnarchiver &unarchiver)
{
    const std::optional<QVariantList> keys = unarchiver.decodeObjects(keysKey);
    // The objects are not asked for once the keys have failed, so the one test below covers both
    // fields.
    const std::optional<QVariantList> objects = keys ? unarchiver.decodeObjects(objectsKey) : std::nullopt;
    if (!objects)
        return std::nullopt;
    // The loop below indexes both lists with one counter, so unequal sizes have to be refused
    // before it.
    if (keys->size() != objects->size())
        return unarchiver.fail(QStringLiteral("a dictionary has %1 keys for %2 objects").arg(keys->size()).arg(objects->size()));
    if (holdsNoObject(*objects))
        return unarchiver.fail(QStringLiteral("a dictionary holds no object"));
    QVariantMap dictionary;
    for (qsizetype i = 0; i < keys->size(); ++i) {
        // The map can hold nothing but string keys. A key that is no object is refused here too,
        // as its type is not a string.
        if (keys->at(i).typeId() != QMetaType::QString)
            return unarchiver.fail(QStringLiteral("a dictionary key is a %1").arg(PropertyListValue::typeName(keys->at(i))));
        // If a key occurs twice, the later object replaces the earlier one.
        dictionary.insert(keys->at(i).toString(), objects->at(i));
    }
    return dictionary;
}

// --- dates: the seconds since 2001-01-01 00:00:00 UTC, a real

bool handlesDate(const QVariant &value)
{
    return PropertyListValue::kind(value) == PropertyListValue::Kind::Date;
}

void encodeDate(const QVariant &value, KeyedArchiver &archiver)
{
    // Written as a plain number in the field itself, not as a reference: 2001-01-02 00:00:00 UTC
    // becomes 86400.
    archiver.encodeValue(timeKey, PropertyListValue::referenceSeconds(value.toDateTime()));
}

std::optional<QVariant> decodeDate(KeyedUnarchiver &unarchiver)
{
    const std::optional<double> seconds = unarchiver.decodeReal(timeKey);
    if (!seconds)
        return std::nullopt;
    const QDateTime date = PropertyListValue::dateFromReferenceSeconds(*seconds);
    // A real can hold values that no date can represent, so the converted date is tested and not
    // the number.
    if (!date.isValid())
        return unarchiver.fail(QStringLiteral("a date out of range"));
    return date;
}

// --- index sets: the number of ranges, then the one range as location and length, or all
// of them as unsigned base-128 numbers (seven bits a byte, low bits first, high bit set on
// every byte but a number's last), location and length in turn.

bool handlesIndexSet(const QVariant &value)
{
    // Compares the exact type, so a value that could merely be converted to an IndexSet does not
    // match.
    return value.metaType() == QMetaType::fromType<IndexSet>();
}

void appendVarint(QByteArray &bytes, quint64 number)
{
    // The body runs before the test so that 0 still gives one byte, 00. For 300 the low seven bits
    // are 0x2c with 2 left over, which gives ac 02.
    do {
        const auto low = char(number & 0x7f);
        number >>= 7;
        bytes.append(number ? char(low | 0x80) : low);
    } while (number);
}

// Nothing when the bytes end inside the number or it needs more than 64 bits.
std::optional<quint64> readVarint(const QByteArray &bytes, qsizetype &at)
{
    quint64 number = 0;
    for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes.at(at++));
        const quint64 bits = byte & 0x7f;
        // Nine bytes fill bits 0 to 62, so the tenth has room for one bit; anything above 1 would
        // be shifted out and lost without notice.
        if (shift == 63 && bits > 1)
            return std::nullopt;
        number |= bits << shift;
        if (!(byte & 0x80))
            return number;
    }
    return std::nullopt;
}

void encodeIndexSet(const QVariant &value, KeyedArchiver &archiver)
{
    const auto ranges = value.value<IndexSet>().ranges();
    // The count is written even for an empty set, where it is 0 and the only field; the decoder
    // reads it first to know which fields follow.
    archiver.encodeValue(rangeCountKey, qint64(ranges.size()));
    if (ranges.size() == 1) {
        archiver.encodeValue(locationKey, qint64(ranges.constFirst().first));
        archiver.encodeValue(lengthKey, qint64(ranges.constFirst().second));
    } else if (ranges.size() > 1) {
        // The ranges 3 (length 2) and 300 (length 1) become the bytes 03 02 ac 02 01.
        QByteArray bytes;
        for (const auto &[first, length] : ranges) {
            appendVarint(bytes, first);
            appendVarint(bytes, length);
        }
        archiver.encodeValue(rangeDataKey, bytes);
    }
}

// False when the range holds no index or reaches beyond what a set can store.
bool addRange(IndexSet &set, quint64 first, quint64 length)
{
    // Compares with a subtraction, since first + length could wrap around in 64 bits and look
    // small. The test on first comes earlier, so the subtraction cannot go below zero. The last
    // index accepted is notFound - 1.
    if (length == 0 || first >= IndexSet::notFound || length > IndexSet::notFound - first)
        return false;
    set.addIndexesInRange(first, length);
    return true;
}

std::optional<QVariant> decodeIndexSet(KeyedUnarchiver &unarchiver)
{
    const std::optional<qint64> rangeCount = unarchiver.decodeInteger(rangeCountKey);
    if (!rangeCount)
        return std::nullopt;
    IndexSet set;
    if (*rangeCount == 1) {
        const std::optional<qint64> first = unarchiver.decodeInteger(locationKey);
        const std::optional<qint64> length = first ? unarchiver.decodeInteger(lengthKey) : std::nullopt;
        // The signs are tested before the casts, because a negative number would turn into a huge
        // unsigned one.
        if (!length || *first < 0 || *length < 0 || !addRange(set, quint64(*first), quint64(*length)))
            return std::nullopt;
    } else if (*rangeCount > 1) {
        const std::optional<QByteArray> bytes = unarchiver.decodeData(rangeDataKey);
        if (!bytes)
            return std::nullopt;
        // The count is checked against what the bytes hold, never used to drive the loop.
        qint64 ranges = 0;
        // Each complete turn consumes at least two bytes, so the data bounds the work whatever
        // count the archive claims. A location without a length fails the whole set.
        for (qsizetype at = 0; at < bytes->size(); ++ranges) {
            const std::optional<quint64> first = readVarint(*bytes, at);
            const std::optional<quint64> length = first ? readVarint(*bytes, at) : std::nullopt;
            if (!length || !addRange(set, *first, *length))
                return std::nullopt;
        }
        if (ranges != *rangeCount)
            return std::nullopt;
    } else if (*rangeCount < 0) {
        return std::nullopt;
    }
    // A count of 0 matches none of the branches and arrives here with the set still empty.
    return QVariant::fromValue(set);
}

const std::array<ArchivedClass, 4> &table()
{
    // Built on the first call and kept until the program ends, so the row pointers handed out by
    // the lookups stay valid. The mutable names are accepted for reading but not written: an
    // NSMutableArray read and archived again becomes an NSArray.
    static const std::array<ArchivedClass, 4> classes{{
        {QStringLiteral("NSArray"), {QStringLiteral("NSArray"), QStringLiteral("NSObject")},
         {QStringLiteral("NSMutableArray")}, handlesArray, encodeArray, decodeArray},
        {QStringLiteral("NSDictionary"), {QStringLiteral("NSDictionary"), QStringLiteral("NSObject")},
         {QStringLiteral("NSMutableDictionary")}, handlesDictionary, encodeDictionary, decodeDictionary},
        {QStringLiteral("NSDate"), {QStringLiteral("NSDate"), QStringLiteral("NSObject")}, {}, handlesDate,
         encodeDate, decodeDate},
        {QStringLiteral("NSIndexSet"), {QStringLiteral("NSIndexSet"), QStringLiteral("NSObject")},
         {QStringLiteral("NSMutableIndexSet")}, handlesIndexSet, encodeIndexSet, decodeIndexSet},
    }};
    return classes;
}

} // namespace

// The archiver relies on this twice: to decide whether an object needs a class, and to refuse
// field values that would need one. Dates fall under the default and go through the table.
bool ArchivedClasses::isStoredInPlace(const QVariant &value)
{
    switch (PropertyListValue::kind(value)) {
    case PropertyListValue::Kind::String:
    case PropertyListValue::Kind::Data:
    case PropertyListValue::Kind::Boolean:
    case PropertyListValue::Kind::Integer:
    case PropertyListValue::Kind::UnsignedInteger:
    case PropertyListValue::Kind::Real:
        return true;
    default:
        return false;
    }
}

// The first row whose test accepts the value wins; nullptr means the value cannot be archived.
const ArchivedClass *ArchivedClasses::forValue(const QVariant &value)
{
    for (const ArchivedClass &archivedClass : table()) {
        if (archivedClass.handles(value))
            return &archivedClass;
    }
    return nullptr;
}

// Names are compared exactly, case included, first with the name a row writes and then with the
// others it reads.
const ArchivedClass *ArchivedClasses::forArchivedName(const QString &className)
{
    for (const ArchivedClass &archivedClass : table()) {
        if (archivedClass.name == className || archivedClass.alsoReads.contains(className))
            return &archivedClass;
    }
    return nullptr;
}

} // namespace platform
