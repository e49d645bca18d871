/*
 * Decodes a binary record stream field by field, in the byte order chosen when the reader is made.
 * The factory consumes the header, so the caller starts at the first record. Untyped records are
 * walked with nextTagAndSize, after which the caller reads the payload itself; nextObjectAndTag
 * takes head and payload together. The number, text and data readers all get their bytes from
 * take. Only take and advanceOffset move m_offset, which must match the file's own position and
 * never exceed m_dataLength.
 */
#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"

#include "Platform/Text/TextEncodingSniffer.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringDecoder>
#include <QTimeZone>
#include <QtEndian>

#include <bit>
#include <cstring>

// Takes ownership of the file; on failure it is closed and destroyed with the argument. The cookie
// is stored without being checked.
std::unique_ptr<TLDeserializer> TLDeserializer::deserializerWithFile(std::unique_ptr<QFile> file, const QString &path,
                                                                     bool littleEndian)
{
    if (!file || !file->isOpen())
        return nullptr;
    const qint64 length = file->size();
    if (length < 6 || !file->seek(0))
        return nullptr;
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<TLDeserializer> reader(new TLDeserializer(std::move(file), path, littleEndian, quint64(length)));
    reader->m_cookie = reader->readInt();
    reader->m_version = reader->readShort();
    return reader;
}

// Compares raw bytes, so it can be asked before a byte order is chosen. Fewer than four bytes give
// false.
bool TLDeserializer::isBigEndianCookie(const QByteArray &firstBytes)
{
    return firstBytes.startsWith("BRSR") || firstBytes.startsWith("sNAP");
}

TLDeserializer::TLDeserializer(std::unique_ptr<QFile> file, const QString &path, bool littleEndian, quint64 length)
    : m_file(std::move(file))
    , m_path(path)
    , m_littleEndian(littleEndian)
    , m_dataLength(length)
{
}

std::optional<QByteArray> TLDeserializer::take(qint64 width)
{
    if (width < 0 || m_offset + quint64(width) > m_dataLength)
        return std::nullopt;
    QByteArray bytes = m_file->read(width);
    if (bytes.size() != width) {
        // The file shrank under us: put the position back and treat it as the end.
        m_file->seek(qint64(m_offset));
        // Makes atEnd() true, so loops that run until the end stop instead of retrying the failed
        // read.
        m_dataLength = m_offset;
        return std::nullopt;
    }
    m_offset += quint64(width);
    return bytes;
}

// T must be an unsigned integer type: signed and floating values are converted by the callers
// after the bytes are in host order.
template <typename T>
T TLDeserializer::readNumber()
{
    const std::optional<QByteArray> bytes = take(sizeof(T));
    if (!bytes)
        return T(0);
    T value;
    // Copied because the buffer need not be aligned for T.
    std::memcpy(&value, bytes->constData(), sizeof(T));
    return m_littleEndian ? qFromLittleEndian(value) : qFromBigEndian(value);
}

quint8 TLDeserializer::readBoolean()
{
    return readNumber<quint8>();
}

qint8 TLDeserializer::readChar()
{
    return qint8(readNumber<quint8>());
}

quint16 TLDeserializer::readShort()
{
    return readNumber<quint16>();
}

quint32 TLDeserializer::readInt()
{
    return readNumber<quint32>();
}

quint64 TLDeserializer::readLongLong()
{
    return readNumber<quint64>();
}

float TLDeserializer::readFloat()
{
    // The swap is done on the integer and the bits reinterpreted afterwards: 0x3F800000 becomes
    // 1.0.
    return std::bit_cast<float>(readNumber<quint32>());
}

double TLDeserializer::readDouble()
{
    return std::bit_cast<double>(readNumber<quint64>());
}

QByteArray TLDeserializer::readDataWithSize(quint32 size)
{
    if (size == 0)
        return QByteArray();
    // Widening to qint64 keeps sizes of 2^31 and more positive.
    return take(qint64(size)).value_or(QByteArray());
}

std::optional<QString> TLDeserializer::readStringWithSize(quint32 size)
{
    const std::optional<QByteArray> bytes = take(qint64(size));
    if (!bytes)
        return std::nullopt;
    // Stateless makes a multi-byte sequence cut off at the end an error, not something held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> TLDeserializer::readStringOfUnknownEncodingWithSize(quint32 size)
{
    const QByteArray bytes = readDataWithSize(size);
    if (bytes.isEmpty())
        return std::nullopt;
    return platform::TextEncodingSniffer::decode(bytes);
}

void TLDeserializer::advanceOffset(quint64 count)
{
    const quint64 remaining = m_dataLength - m_offset;
    m_offset += count < remaining ? count : remaining;
    m_file->seek(qint64(m_offset));
}

// The payload stays unread; the caller must read or skip exactly that many bytes to reach the next
// head.
quint32 TLDeserializer::nextTagAndSize(quint32 *size)
{
    const quint32 tag = readInt();
    const quint32 payload = readInt();
    if (size)
        *size = payload;
    return tag;
}

QVariant TLDeserializer::nextObjectAndTag(quint32 *tag, qint8 *type)
{
    // A record head cut by the end of the file is no record: its missing size would read as 0
    // and make an empty value out of nothing.
    constexpr quint64 headSize = 9;
    // Tag 4, type 1 and size 4 bytes make 9. With 5 bytes left, the position goes straight to the
    // end.
    if (m_dataLength - m_offset < headSize) {
        advanceOffset(headSize);
        if (tag)
            *tag = 0;
        if (type)
            *type = DataType;
        return QVariant();
    }
    const quint32 recordTag = readInt();
    const qint8 recordType = readChar();
    const quint32 size = readInt();
    if (tag)
        *tag = recordTag;
    if (type)
        *type = recordType;

    // The numeric cases check the remaining length first, since the readers return 0 past the end,
    // which would look like a stored 0.
    switch (recordType) {
    case BooleanType:
        return atEnd() ? QVariant() : QVariant(readBoolean() != 0);
    case IntegerType:
        switch (size) {
        // One-byte integers are signed, the wider ones unsigned: 0xFF gives -1, 0xFFFF gives
        // 65535.
        case 1: return m_offset + 1 <= m_dataLength ? QVariant(int(readChar())) : QVariant();
        case 2: return m_offset + 2 <= m_dataLength ? QVariant(uint(readShort())) : QVariant();
        case 4: return m_offset + 4 <= m_dataLength ? QVariant(readInt()) : QVariant();
        case 8: return m_offset + 8 <= m_dataLength ? QVariant(readLongLong()) : QVariant();
        default: return QVariant();
        }
    case RealType:
        if (size == 8)
            return m_offset + 8 <= m_dataLength ? QVariant(readDouble()) : QVariant();
        if (size == 4)
            return m_offset + 4 <= m_dataLength ? QVariant(readFloat()) : QVariant();
        return QVariant();
    case DateType: {
        if (m_offset + 8 > m_dataLength)
            return QVariant();
        // NaN fails both comparisons below and so gives no date either. The limit also keeps the
        // milliseconds, at most 1e17, within qint64.
        const double seconds = readDouble();
        // Seconds since 2001; a value outside the dates Qt can hold gives none.
        if (!(seconds > -1.0e14 && seconds < 1.0e14))
            return QVariant();
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // 86400.5 seconds become 86400500 ms, half a second past midnight on 2 January 2001.
        return reference.addMSecs(qint64(seconds * 1000.0));
    }
    case StringType: {
        const std::optional<QString> text = readStringWithSize(size);
        // A size of 0 gives a valid empty string here, while an empty data record gives an invalid
        // value.
        return text ? QVariant(*text) : QVariant();
    }
    case RectType: {
        if (m_offset + 16 > m_dataLength)
            return QVariant();
        // Separate declarators fix the reading order; as constructor arguments the reads could run
        // in any order.
        const float x = readFloat(), y = readFloat(), width = readFloat(), height = readFloat();
        return QRectF(x, y, width, height);
    }
    case PointType: {
        if (m_offset + 8 > m_dataLength)
            return QVariant();
        const float x = readFloat(), y = readFloat();
        return QPointF(x, y);
    }
    case SizeType: {
        if (m_offset + 8 > m_dataLength)
            return QVariant();
        const float width = readFloat(), height = readFloat();
        return QSizeF(width, height);
    }
    case ListType:
        // The size field is not used: the count is in the four bytes after the head, and the
        // list's records follow for the caller to read.
        return m_offset + 4 <= m_dataLength ? QVariant(readInt()) : QVariant();
    case DataType:
    // Unknown types are taken as raw data, so their payload is consumed and the next head lines
    // up.
    default: {
        const QByteArray data = readDataWithSize(size);
        return data.isNull() ? QVariant() : QVariant(data);
    }
    }
}

void TLDeserializer::skipTypedTags(qint64 count)
{
    // Each pass moves at least one byte while data remains, so a damaged count cannot keep the
    // loop running past the end.
    for (qint64 i = 0; i < count && !atEnd(); ++i) {
        readInt();
        const qint8 type = readChar();
        const quint32 size = readInt();
        advanceOffset(type == ListType ? 4 : size);
    }
}
