/*
 * Turns a QVariant tree into binary property list bytes in two passes. The first walks the tree
 * depth first, numbers the objects and gathers the containers' references to their children. The
 * second writes the objects in number order, notes where each one starts, and ends with the offset
 * table and trailer. The passes cannot be merged, because the width of a reference depends on the
 * final object count. Both share the writer's members, so write() makes a fresh writer for each
 * call.
 */
#include "Platform/Values/BinaryPropertyListWriter.h"

#include "Platform/Values/BinaryPropertyListFormat.h"
#include "Platform/Values/PropertyList.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace platform {

using namespace bplist;
using Kind = PropertyListValue::Kind;

namespace {

// The smallest of the sizes 1, 2, 4 and 8 bytes that holds value.
int bytesFor(quint64 value)
{
    // The bounds are inclusive: 255 takes one byte, 256 takes two, and 65536 goes straight to
    // four. The result has to stay a power of two for sizeExponent().
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffff)
        return 4;
    return 8;
}

// The low half of an integer or UID marker: log2 of the byte count.
quint8 sizeExponent(int size)
{
    return quint8(std::countr_zero(unsigned(size)));
}

} // namespace

QByteArray BinaryPropertyListWriter::write(const QVariant &value, QString *error)
{
    BinaryPropertyListWriter writer;
    quint64 top = 0;
    if (!writer.flatten(value, 0, top)) {
        if (error)
            *error = writer.error_;
        return {};
    }
    return writer.serialize();
}

// Appends value and what lies under it to objects_ and sets index to its number. On failure
// objects_ may hold part of the tree, so the writer must then be dropped, as write() does.
bool BinaryPropertyListWriter::flatten(const QVariant &value, int level, quint64 &index)
{
    const Kind kind = PropertyListValue::kind(value);
    switch (kind) {
    case Kind::Unsupported:
        error_ = QStringLiteral("cannot write %1 in a property list").arg(PropertyListValue::typeName(value));
        return false;
    case Kind::String:
        index = addString(value.toString());
        return true;
    case Kind::Array:
    case Kind::Dictionary:
        return flattenContainer(value, kind, level, index);
    default:
        // Unlike strings, equal scalars are not merged: two integers 5 become two objects.
        index = objects_.size();
        objects_.push_back({kind, value});
        return true;
    }
}

bool BinaryPropertyListWriter::flattenContainer(const QVariant &value, Kind kind, int level, quint64 &index)
{
    // The outermost container has level 0, so 512 nested containers pass and the next one is
    // refused. This also bounds the recursion.
    if (level >= PropertyList::maximumDepth) {
        error_ = QStringLiteral("containers nested deeper than %1").arg(PropertyList::maximumDepth);
        return false;
    }
    // The slot is taken before the children are flattened, so a container's number is lower than
    // those of its newly added children and the root gets 0, which the trailer relies on.
    index = objects_.size();
    objects_.push_back({kind, {}});

    // The children's own children are flattened first, so this container's references are
    // gathered here and stored in one run afterwards.
    std::vector<quint64> children;
    qsizetype count = 0;
    if (kind == Kind::Array) {
        const QVariantList list = value.toList();
        count = list.size();
        children.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (!flatten(list[i], level + 1, children[size_t(i)]))
                return false;
        }
    } else {
        const QVariantMap map = value.toMap();
        count = map.size();
        // Keys fill the first half and values the second. For {a: 1, b: 2} at the root, the
        // objects are 0 the dictionary, 1 "a", 2 the integer 1, 3 "b" and 4 the integer 2, so the
        // references run 1, 3, 2, 4.
        children.resize(2 * size_t(count));
        size_t i = 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
            children[i] = addString(it.key());
            if (!flatten(it.value(), level + 1, children[size_t(count) + i]))
                return false;
        }
    }
    // This reference must be taken after the recursion: flattening children grows objects_, which
    // can move its elements.
    Object &object = objects_[size_t(index)];
    object.firstReference = references_.size();
    object.count = count;
    references_.insert(references_.end(), children.begin(), children.end());
    return true;
}

// Gives the number of the object for this text, adding one at first sight. Keys and string values
// share the table, so a key "name" and a value "name" are one object.
quint64 BinaryPropertyListWriter::addString(const QString &string)
{
    const auto found = strings_.constFind(string);
    if (found != strings_.cend())
        return *found;
    const quint64 index = objects_.size();
    strings_.insert(string, index);
    objects_.push_back({Kind::String, string});
    return index;
}

QByteArray BinaryPropertyListWriter::serialize()
{
    // References hold object numbers, so the highest number sets their size: 256 objects still fit
    // one byte, 257 need two. This must be known before writeObject() runs. A successful flatten()
    // leaves at least one object, so the subtraction cannot wrap.
    referenceSize_ = bytesFor(objects_.size() - 1);
    std::vector<quint64> offsets;
    offsets.reserve(objects_.size());
    out_.append(magic, qsizetype(headerSize));
    for (const Object &object : objects_) {
        offsets.push_back(quint64(out_.size()));
        writeObject(object);
    }

    const quint64 tableOffset = quint64(out_.size());
    // Objects are written one after another, so the last offset is the largest and its size fits
    // them all.
    const int offsetSize = bytesFor(offsets.back());
    for (quint64 offset : offsets)
        writeBigEndian(offset, offsetSize);

    // The trailer is 32 bytes: six zeros, the two sizes, then three 8-byte numbers.
    out_.append(6, '\0');
    out_.append(char(offsetSize));
    out_.append(char(referenceSize_));
    writeBigEndian(objects_.size(), 8);
    writeBigEndian(0, 8); // the top object is always flattened first
    writeBigEndian(tableOffset, 8);
    return out_;
}

void BinaryPropertyListWriter::writeObject(const Object &object)
{
    switch (object.kind) {
    case Kind::Dictionary:
    case Kind::Array: {
        writeMarker(object.kind == Kind::Array ? ArrayType : DictionaryType, quint64(object.count));
        // A dictionary's count is its entries, each with a key and a value reference, so it has
        // twice as many references as its marker says.
        const size_t references = size_t(object.count) * (object.kind == Kind::Array ? 1 : 2);
        for (size_t i = 0; i < references; ++i)
            writeBigEndian(references_[object.firstReference + i], referenceSize_);
        break;
    }
    case Kind::String:
        writeString(object.value.toString());
        break;
    case Kind::Data: {
        const QByteArray data = object.value.toByteArray();
        writeMarker(DataType, quint64(data.size()));
        out_.append(data);
        break;
    }
    case Kind::Date:
        out_.append(char(DateMarker));
        writeBigEndian(std::bit_cast<quint64>(PropertyListValue::referenceSeconds(object.value.toDateTime())),
                       8);
        break;
    case Kind::Boolean:
        out_.append(char(object.value.toBool() ? TrueMarker : FalseMarker));
        break;
    case Kind::Integer:
        writeInteger(object.value.toLongLong());
        break;
    case Kind::UnsignedInteger:
        // Above INT64_MAX: a 16-byte two's complement integer.
        out_.append(char(IntegerType << 4 | sizeExponent(16)));
        // The upper eight bytes are zero, which keeps the number positive. In eight bytes alone
        // its top bit would read as a sign.
        writeBigEndian(0, 8);
        writeBigEndian(object.value.toULongLong(), 8);
        break;
    case Kind::Real:
        out_.append(char(RealMarker));
        writeBigEndian(std::bit_cast<quint64>(object.value.toDouble()), 8);
        break;
    case Kind::Uid: {
        const quint64 uid = object.value.value<PropertyListUid>().value;
        const int size = bytesFor(uid);
        // A UID marker holds the byte count less one, not its log2 as integers do: UID 300 takes
        // two bytes and has 1 in the low half.
        out_.append(char(UidType << 4 | (size - 1)));
        writeBigEndian(uid, size);
        break;
    }
    case Kind::Unsupported:
        Q_UNREACHABLE();
    }
}

void BinaryPropertyListWriter::writeString(const QString &string)
{
    const bool ascii =
        std::all_of(string.cbegin(), string.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        writeMarker(AsciiStringType, quint64(string.size()));
        out_.append(string.toLatin1());
        return;
    }
    // The count is in UTF-16 units, not bytes: "é" counts as 1 and takes two bytes, and a
    // character beyond U+FFFF counts as 2.
    writeMarker(Utf16StringType, quint64(string.size()));
    const qsizetype start = out_.size();
    out_.resize(start + 2 * string.size());
    qToBigEndian<char16_t>(string.utf16(), string.size(), out_.data() + start);
}

void BinaryPropertyListWriter::writeMarker(quint8 type, quint64 count)
{
    // A count equal to countFollows must take the long way too, as that value in the low half
    // announces an integer object holding the real count.
    if (count < countFollows) {
        out_.append(char(type << 4 | count));
        return;
    }
    out_.append(char(type << 4 | countFollows));
    writeInteger(qint64(count));
}

void BinaryPropertyListWriter::writeInteger(qint64 value)
{
    // Readers take sizes below 8 bytes as unsigned, so negative numbers need all 8.
    const int size = value < 0 ? 8 : bytesFor(quint64(value));
    out_.append(char(IntegerType << 4 | sizeExponent(size)));
    // For example, 200 is the single byte c8 and 70000 the four bytes 00 01 11 70, while -1 is
    // eight bytes ff.
    writeBigEndian(quint64(value), size);
}

void BinaryPropertyListWriter::writeBigEndian(quint64 value, int size)
{
    // Starts at the highest byte wanted; the cast to char keeps the low eight bits of each shift.
    // With size 2, 0x1234 gives 12, then 34.
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out_.append(char(value >> shift));
}

} // namespace platform
