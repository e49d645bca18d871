#include "Tessellaray/Source/Browser/Reader/TLResourceFork.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr quint32 appleDoubleMagic = 0x00051607;
constexpr quint32 resourceForkEntry = 2;
// Forks larger than this are no catalog's.
constexpr qint64 largestFork = 64 * 1024 * 1024;

// A big-endian number at offset, or nothing when it does not lie inside the data. Out of line:
// inlined at constant offsets, GCC cannot tell that the size check rules out the shared empty
// array and warns of reads past it.
template <typename T>
[[gnu::noinline]] std::optional<T> numberAt(const QByteArray &data, quint64 offset)
{
    if (offset + sizeof(T) > quint64(data.size()))
        return std::nullopt;
    return qFromBigEndian<T>(data.constData() + offset);
}

} // namespace

QByteArray TLResourceFork::resourceForkInAppleDouble(const QByteArray &appleDouble)
{
    if (numberAt<quint32>(appleDouble, 0) != appleDoubleMagic)
        return QByteArray();
    const quint16 entries = numberAt<quint16>(appleDouble, 24).value_or(0);
    for (quint16 i = 0; i < entries; ++i) {
        const quint64 entry = 26 + quint64(i) * 12;
        const std::optional<quint32> ID = numberAt<quint32>(appleDouble, entry);
        const std::optional<quint32> offset = numberAt<quint32>(appleDouble, entry + 4);
        const std::optional<quint32> length = numberAt<quint32>(appleDouble, entry + 8);
        if (!ID || !offset || !length)
            return QByteArray();
        if (*ID == resourceForkEntry && quint64(*offset) + *length <= quint64(appleDouble.size()))
            return appleDouble.mid(qsizetype(*offset), qsizetype(*length));
    }
    return QByteArray();
}

std::optional<TLResourceFork> TLResourceFork::forFile(const QString &path)
{
    const QFileInfo info(path);
    QFile appleDouble(info.absolutePath() + QStringLiteral("/._") + info.fileName());
    if (appleDouble.size() <= largestFork && appleDouble.open(QIODevice::ReadOnly)) {
        if (std::optional<TLResourceFork> fork = fromData(resourceForkInAppleDouble(appleDouble.readAll())))
            return fork;
    }
    if (const std::optional<QByteArray> attribute =
            platform::ExtendedAttributes::read(path, QStringLiteral("com.apple.ResourceFork")))
        return fromData(*attribute);
    return std::nullopt;
}

std::optional<TLResourceFork> TLResourceFork::fromData(const QByteArray &data)
{
    const std::optional<quint32> dataOffset = numberAt<quint32>(data, 0);
    const std::optional<quint32> mapOffset = numberAt<quint32>(data, 4);
    const std::optional<quint32> mapLength = numberAt<quint32>(data, 12);
    // The map holds at least its copy of the header and its own fields (28 bytes) and the
    // type count.
    if (!dataOffset || !mapOffset || !mapLength || *mapLength < 30
        || quint64(*mapOffset) + *mapLength > quint64(data.size()))
        return std::nullopt;
    TLResourceFork fork;
    fork.m_data = data;
    fork.m_dataOffset = *dataOffset;
    fork.m_mapOffset = *mapOffset;
    fork.m_mapLength = *mapLength;
    return fork;
}

QByteArray TLResourceFork::resource(quint32 type, qint16 ID) const
{
    const QByteArray map = m_data.mid(qsizetype(m_mapOffset), qsizetype(m_mapLength));
    const std::optional<quint16> typeListOffset = numberAt<quint16>(map, 24);
    if (!typeListOffset)
        return QByteArray();
    // Counts are stored minus one; an empty list stores 0xFFFF.
    const std::optional<quint16> typesMinusOne = numberAt<quint16>(map, *typeListOffset);
    if (!typesMinusOne || *typesMinusOne == 0xFFFF)
        return QByteArray();
    // A count that runs past the map means the map is damaged: no entry of it can be trusted.
    if (quint64(*typeListOffset) + 2 + (quint64(*typesMinusOne) + 1) * 8 > quint64(map.size()))
        return QByteArray();
    for (quint32 t = 0; t <= *typesMinusOne; ++t) {
        const quint64 typeEntry = quint64(*typeListOffset) + 2 + quint64(t) * 8;
        const std::optional<quint32> entryType = numberAt<quint32>(map, typeEntry);
        const std::optional<quint16> refsMinusOne = numberAt<quint16>(map, typeEntry + 4);
        const std::optional<quint16> refListOffset = numberAt<quint16>(map, typeEntry + 6);
        if (!entryType || !refsMinusOne || !refListOffset)
            return QByteArray();
        if (*entryType != type)
            continue;
        if (quint64(*typeListOffset) + *refListOffset + (quint64(*refsMinusOne) + 1) * 12 > quint64(map.size()))
            return QByteArray();
        for (quint32 r = 0; r <= *refsMinusOne; ++r) {
            const quint64 ref = quint64(*typeListOffset) + *refListOffset + quint64(r) * 12;
            const std::optional<quint16> refID = numberAt<quint16>(map, ref);
            const std::optional<quint32> attributesAndOffset = numberAt<quint32>(map, ref + 4);
            if (!refID || !attributesAndOffset)
                return QByteArray();
            if (qint16(*refID) != ID)
                continue;
            const quint64 start = quint64(m_dataOffset) + (*attributesAndOffset & 0x00FFFFFF);
            const std::optional<quint32> length = numberAt<quint32>(m_data, start);
            if (!length || start + 4 + *length > quint64(m_data.size()))
                return QByteArray();
            return m_data.mid(qsizetype(start + 4), qsizetype(*length));
        }
        return QByteArray();
    }
    return QByteArray();
}
