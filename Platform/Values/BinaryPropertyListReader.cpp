/*
 * Decodes a binary property list into a QVariant. The trailer is checked first, and the sizes and
 * offsets taken from it bound the later reads. Decoding then starts at the top object and recurses
 * through references; each object is decoded at most once and kept in entries_, where its state
 * also reveals a cycle. Height and unfolded size travel up with each child, so that nesting and
 * growth through shared objects stay limited. The first failure ends the whole read and supplies
 * the message.
 */
#include "Platform/Values/BinaryPropertyListReader.h"

#include "Platform/Values/BinaryPropertyListFormat.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace platform {

using namespace bplist;

// Keeps a pointer into data without owning it, so the byte array must stay alive and unchanged
// while the reader is used.
BinaryPropertyListReader::BinaryPropertyListReader(const QByteArray &data)
    : bytes_(reinterpret_cast<const uchar *>(data.constData())), size_(quint64(data.size())),
      sizeLimit_(PropertyListValue::unfoldedSizeLimit(data.size()))
{
}

QVariant BinaryPropertyListReader::read(const QByteArray &data, QString *error)
{
    BinaryPropertyListReader reader(data);
    Child top;
    if (!reader.readTrailer() || !reader.object(reader.topObject_, 0, top)) {
        if (error)
            *error = reader.error_;
        return {};
    }
    return top.value;
}

bool BinaryPropertyListReader::readTrailer()
{
    // At least 41 bytes: header, one object byte and trailer. The size is tested first so that
    // neither memcmp nor the trailer reads leave the data.
    if (size_ < headerSize + 1 + trailerSize || std::memcmp(bytes_, magic, headerSize) != 0)
        return fail(QStringLiteral("not a binary property list, or cut short"));
    const uchar *trailer = bytes_ + size_ - trailerSize;
    offsetSize_ = trailer[6];
    referenceSize_ = trailer[7];
    objectCount_ = qFromBigEndian<quint64>(trailer + 8);
    topObject_ = qFromBigEndian<quint64>(trailer + 16);
    tableOffset_ = qFromBigEndian<quint64>(trailer + 24);

    if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8)
        return fail(QStringLiteral("offset or reference size out of range"));
    const quint64 tableEnd = size_ - trailerSize;
    if (tableOffset_ <= headerSize || tableOffset_ > tableEnd)
        return fail(QStringLiteral("offset table outside the file"));
    // Dividing avoids a product that could overflow. With the table at 9, its end at 12 and
    // one-byte offsets, at most 3 objects are accepted. This also keeps the resize below in
    // proportion to the file.
    if (objectCount_ == 0 || objectCount_ > (tableEnd - tableOffset_) / quint64(offsetSize_))
        return fail(QStringLiteral("object count does not match the offset table"));
    if (topObject_ >= objectCount_)
        return fail(QStringLiteral("top object out of range"));
    entries_.resize(objectCount_);
    return true;
}

// Decodes on the first visit and hands out the stored result afterwards. The reference into
// entries_ survives the recursion because entries_ is not resized after readTrailer().
bool BinaryPropertyListReader::object(quint64 index, int level, Child &child)
{
    Entry &entry = entries_[index];
    switch (entry.state) {
    case Entry::State::Reading:
        return failAt(index, QStringLiteral("contains itself"));
    case Entry::State::Unread:
        entry.state = Entry::State::Reading;
        if (!decode(index, level, entry))
            return false;
        // Height 0 means a single value, measured here. Containers, even empty ones, have at least
        // 1 and have summed their size in addChild().
        if (entry.height == 0)
            entry.size = PropertyListValue::unfoldedSize(entry.value);
        entry.state = Entry::State::Done;
        break;
    case Entry::State::Done:
        // Decoded before at a shallower level, perhaps: its depth counts again from here.
        if (level + entry.height > PropertyList::maximumDepth)
            return failAt(index, QStringLiteral("nested too deep"));
        break;
    }
    child.value = entry.value;
    child.height = entry.height;
    child.size = entry.size;
    return true;
}

bool BinaryPropertyListReader::decode(quint64 index, int level, Entry &entry)
{
    const quint64 offset = readUnsigned(tableOffset_ + index * quint64(offsetSize_), offsetSize_);
    if (offset < headerSize || offset >= tableOffset_)
        return failAt(index, QStringLiteral("lies outside the object area"));
    const quint8 marker = bytes_[offset];
    const quint8 info = marker & 0x0f;
    quint64 pos = offset + 1;
    quint64 count = 0;

    // These whole-byte markers go before the test of the high half, which is 0 for both and would
    // reject them as fill.
    if (marker == FalseMarker || marker == TrueMarker) {
        entry.value = QVariant(marker == TrueMarker);
        return true;
    }
    // Null and fill bytes may pad the object area, where nothing refers to them; a value
    // that refers to one has nothing to stand for.
    if (marker >> 4 == 0)
        return failAt(index, QStringLiteral("is a null or fill byte, not a value"));
    if (marker == DateMarker) {
        if (!fits(pos, 1, 8))
            return failAt(index, QStringLiteral("is cut short"));
        const auto date = PropertyListValue::dateFromReferenceSeconds(
            std::bit_cast<double>(qFromBigEndian<quint64>(bytes_ + pos)));
        if (!date.isValid())
            return failAt(index, QStringLiteral("is a date out of range"));
        entry.value = date;
        return true;
    }

    switch (marker >> 4) {
    case IntegerType:
        // The low half is an exponent: 0x11 means 1 << 1, two bytes, and a low half of 4 means
        // sixteen. Testing it first keeps the shift small.
        if (info > 4 || !fits(pos, 1, quint64(1) << info))
            return failAt(index, QStringLiteral("is a malformed integer"));
        if (!decodeInteger(pos, 1 << info, entry.value))
            return failAt(index, QStringLiteral("is an integer out of range"));
        return true;
    case RealType:
        if (info == 2 && fits(pos, 1, 4)) {
            entry.value = double(std::bit_cast<float>(qFromBigEndian<quint32>(bytes_ + pos)));
            return true;
        }
        if (info == 3 && fits(pos, 1, 8)) {
            entry.value = std::bit_cast<double>(qFromBigEndian<quint64>(bytes_ + pos));
            return true;
        }
        return failAt(index, QStringLiteral("is a malformed real"));
    case DataType:
        // readCount() moves pos past a long count, so it has to run before fits() measures the
        // bytes.
        if (!readCount(pos, info, count) || !fits(pos, count, 1))
            return failAt(index, QStringLiteral("runs past the object area"));
        entry.value = QByteArray(reinterpret_cast<const char *>(bytes_ + pos), qsizetype(count));
        return true;
    case AsciiStringType:
        if (!readCount(pos, info, count) || !fits(pos, count, 1))
            return failAt(index, QStringLiteral("runs past the object area"));
        entry.value = QString::fromLatin1(reinterpret_cast<const char *>(bytes_ + pos), qsizetype(count));
        return true;
    case Utf16StringType: {
        if (!readCount(pos, info, count) || !fits(pos, count, 2))
            return failAt(index, QStringLiteral("runs past the object area"));
        QString string(qsizetype(count), Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes_ + pos, qsizetype(count), string.data());
        entry.value = string;
        return true;
    }
    case UidType: {
        const int size = info + 1;
        if (!fits(pos, 1, quint64(size)))
            return failAt(index, QStringLiteral("runs past the object area"));
        // Up to sixteen bytes are possible, but only 64 bits are read: with 16, the first 8 must
        // be zero and the last 8 give the number; with 8 or fewer, high is 0 and nothing is
        // skipped.
        const int high = std::max(0, size - 8);
        if (std::any_of(bytes_ + pos, bytes_ + pos + high, [](uchar byte) { return byte != 0; }))
            return failAt(index, QStringLiteral("is a reference number out of range"));
        entry.value = QVariant::fromValue(PropertyListUid{readUnsigned(pos + quint64(high), size - high)});
        return true;
    }
    case ArrayType:
    case SetType:
        return readCount(pos, info, count) && decodeArray(pos, count, level, entry);
    case DictionaryType:
        return readCount(pos, info, count) && decodeDictionary(pos, count, level, entry);
    default:
        return failAt(index,
                      QStringLiteral("has the unknown type 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

// Sizes below 8 are unsigned and 8 is two's complement: one byte 0xff is 255, eight of them are
// -1.
bool BinaryPropertyListReader::decodeInteger(quint64 pos, int size, QVariant &value)
{
    if (size < 8) {
        value = qint64(readUnsigned(pos, size));
        return true;
    }
    if (size == 8) {
        value = qint64(readUnsigned(pos, 8));
        return true;
    }
    // 16 bytes, two's complement: keep what fits a qint64 or, above it, a quint64.
    const quint64 high = readUnsigned(pos, 8);
    const quint64 low = readUnsigned(pos + 8, 8);
    constexpr quint64 allOnes = std::numeric_limits<quint64>::max();
    if (high == 0) {
        value = low > quint64(std::numeric_limits<qint64>::max()) ? QVariant(low) : QVariant(qint64(low));
        return true;
    }
    // The upper half must be pure sign extension; if the low half's top bit were clear, the number
    // would lie below the least qint64.
    if (high == allOnes && qint64(low) < 0) {
        value = qint64(low);
        return true;
    }
    return false;
}

bool BinaryPropertyListReader::decodeArray(quint64 pos, quint64 count, int level, Entry &entry)
{
    if (!fits(pos, count, quint64(referenceSize_)))
        return fail(QStringLiteral("an array runs past the object area"));
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    QVariantList list;
    list.reserve(qsizetype(count));
    // Set even for an empty array, so that a later visit through object() applies the same depth
    // limit as the check above.
    entry.height = 1;
    for (quint64 i = 0; i < count; ++i) {
        quint64 reference = 0;
        Child child;
        if (!readReference(pos + i * quint64(referenceSize_), i, reference) ||
            !object(reference, level + 1, child) || !addChild(entry, child))
            return false;
        list.append(std::move(child.value));
    }
    entry.value = std::move(list);
    return true;
}

bool BinaryPropertyListReader::decodeDictionary(quint64 pos, quint64 count, int level, Entry &entry)
{
    if (!fits(pos, count, 2 * quint64(referenceSize_)))
        return fail(QStringLiteral("a dictionary runs past the object area"));
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    QVariantMap map;
    entry.height = 1;
    // All key references come first, then all values: with 3 pairs and two-byte references the
    // values start 6 bytes after the first key.
    const quint64 valuesPos = pos + count * quint64(referenceSize_);
    for (quint64 i = 0; i < count; ++i) {
        quint64 keyReference = 0;
        quint64 valueReference = 0;
        Child key;
        Child value;
        if (!readReference(pos + i * quint64(referenceSize_), i, keyReference) ||
            !readReference(valuesPos + i * quint64(referenceSize_), i, valueReference) ||
            !object(keyReference, level + 1, key))
            return false;
        if (key.value.typeId() != QMetaType::QString)
            return failAt(keyReference, QStringLiteral("is a dictionary key but not a string"));
        if (!addChild(entry, key) || !object(valueReference, level + 1, value) || !addChild(entry, value))
            return false;
        // insert() replaces, so the last of several equal keys wins, and QVariantMap orders by key
        // rather than as in the file.
        map.insert(key.value.toString(), std::move(value.value));
    }
    entry.value = std::move(map);
    return true;
}

// Leaves pos at the first byte after the count. For the bytes 0x5f 0x10 0x14, info is 0xf, 0x10
// announces a one-byte integer and the count is 20; a low half below 0xf is the count itself.
bool BinaryPropertyListReader::readCount(quint64 &pos, quint8 info, quint64 &count)
{
    if (info != countFollows) {
        count = info;
        return true;
    }
    // Longer counts follow as an integer object of 1, 2, 4 or 8 bytes.
    if (!fits(pos, 1, 1) || (bytes_[pos] >> 4) != IntegerType || (bytes_[pos] & 0x0f) > 3)
        return fail(QStringLiteral("a malformed count"));
    const int size = 1 << (bytes_[pos] & 0x0f);
    ++pos;
    if (!fits(pos, 1, quint64(size)))
        return fail(QStringLiteral("a count runs past the object area"));
    count = readUnsigned(pos, size);
    pos += quint64(size);
    return true;
}

bool BinaryPropertyListReader::readReference(quint64 pos, quint64 index, quint64 &reference)
{
    reference = readUnsigned(pos, referenceSize_);
    if (reference >= objectCount_)
        return fail(QStringLiteral("reference %1 of a container points to no object").arg(index));
    return true;
}

// Counts a child into its container's height and unfolded size.
bool BinaryPropertyListReader::addChild(Entry &entry, const Child &child)
{
    entry.height = std::max(entry.height, child.height + 1);
    // Small files can unfold enormously: arrays that each refer twice to the next, thirty levels
    // deep, stand for 2^30 values. Comparing with the room left avoids a sum that could overflow.
    if (child.size > sizeLimit_ - entry.size)
        return fail(QStringLiteral("shared objects unfold to more than %1 times the size of the file").arg(
            PropertyListValue::unfoldingFactor));
    entry.size += child.size;
    return true;
}

// Whether count units of unitSize bytes starting at pos lie before the offset table; written so
// that no product or sum can overflow whatever the file says.
bool BinaryPropertyListReader::fits(quint64 pos, quint64 count, quint64 unitSize) const
{
    // With the table at 100 and pos at 96, two units of two bytes fit and three do not. Testing
    // pos first keeps the subtraction from wrapping.
    return pos <= tableOffset_ && count <= (tableOffset_ - pos) / unitSize;
}

// Big-endian, so 0x01 0x02 gives 258. Callers have checked the bounds, and size must not exceed 8
// or the leading bytes are shifted out.
quint64 BinaryPropertyListReader::readUnsigned(quint64 pos, int size) const
{
    quint64 value = 0;
    for (const uchar *p = bytes_ + pos, *end = p + size; p != end; ++p)
        value = (value << 8) | *p;
    return value;
}

// Keeps the first message, which is the closest to the cause: a malformed count inside a string is
// not replaced by the caller's "runs past the object area". Returning false lets callers fail in
// one statement.
bool BinaryPropertyListReader::fail(const QString &message)
{
    if (error_.isEmpty())
        error_ = message;
    return false;
}

bool BinaryPropertyListReader::failAt(quint64 index, const QString &message)
{
    return fail(QStringLiteral("object %1 %2").arg(index).arg(message));
}

} // namespace platform
