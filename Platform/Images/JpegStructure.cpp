#include "Platform/Images/JpegStructure.h"

#include "Platform/Images/ImageProperties.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// The device's bytes, a block at a time.
class ByteReader
{
public:
    explicit ByteReader(QIODevice &device) : m_device(device) {}

    std::optional<uchar> next()
    {
        if (m_at == m_block.size() && !refill())
            return std::nullopt;
        return uchar(m_block[m_at++]);
    }

    // Exactly count bytes; short at the end of the data.
    QByteArray read(qint64 count)
    {
        QByteArray bytes;
        while (bytes.size() < count) {
            if (m_at == m_block.size() && !refill())
                break;
            const qint64 step = std::min<qint64>(count - bytes.size(), m_block.size() - m_at);
            bytes.append(m_block.constData() + m_at, step);
            m_at += step;
        }
        return bytes;
    }

    bool skip(qint64 count)
    {
        while (count > 0) {
            if (m_at == m_block.size() && !refill())
                return false;
            const qint64 step = std::min<qint64>(count, m_block.size() - m_at);
            m_at += step;
            count -= step;
        }
        return true;
    }

    // Moves to the next 0xFF byte and past it; false at the end of the data.
    bool skipPastNextFF()
    {
        for (;;) {
            if (m_at == m_block.size() && !refill())
                return false;
            const char *start = m_block.constData() + m_at;
            const void *found = std::memchr(start, 0xff, size_t(m_block.size() - m_at));
            if (found) {
                m_at += static_cast<const char *>(found) - start + 1;
                return true;
            }
            m_at = m_block.size();
        }
    }

    // Bytes consumed since the start.
    qint64 position() const { return m_offset + m_at; }

private:
    bool refill()
    {
        m_offset += m_block.size();
        m_block = m_device.read(blockSize);
        m_at = 0;
        return !m_block.isEmpty();
    }

    static constexpr qint64 blockSize = 256 * 1024;
    QIODevice &m_device;
    QByteArray m_block;
    qint64 m_at = 0;
    qint64 m_offset = 0; // where m_block starts
};

bool isSequentialHuffmanFrame(uchar marker)
{
    return marker == 0xc0 || marker == 0xc1;
}

bool isOtherFrame(uchar marker)
{
    // SOF2..SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc2 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool isFrame(uchar marker)
{
    return isSequentialHuffmanFrame(marker) || isOtherFrame(marker);
}

} // namespace

std::optional<qint64> JpegStructure::readableLength(QIODevice &device)
{
    ByteReader reader(device);
    if (reader.next() != 0xff || reader.next() != 0xd8)
        return std::nullopt;
    // libjpeg passes over stray bytes between segments, which some writers leave; a few
    // kilobytes of them are damage it reads past, more are no JPEG header.
    constexpr qint64 mostStrayBytes = 64 * 1024;
    qint64 stray = 0;
    // Colour profiles in many pieces, extended XMP and the like come to a few megabytes:
    // a header of segments beyond this is none a camera or an editor writes.
    constexpr qint64 mostHeaderBytes = 256 * 1024 * 1024;
    qint64 samples = 0; // of the frame, its edges padded to whole blocks
    for (;;) {
        if (reader.position() > mostHeaderBytes)
            return std::nullopt;
        std::optional<uchar> byte = reader.next();
        while (byte && *byte != 0xff) {
            if (++stray > mostStrayBytes)
                return std::nullopt;
            byte = reader.next();
        }
        if (!byte)
            return std::nullopt;
        std::optional<uchar> marker = reader.next();
        while (marker == 0xff) { // fill bytes
            if (++stray > mostStrayBytes)
                return std::nullopt;
            marker = reader.next();
        }
        // A stuffed zero is no marker: libjpeg passes over it as over any stray bytes.
        if (marker == 0x00) {
            stray += 2;
            if (stray > mostStrayBytes)
                return std::nullopt;
            continue;
        }
        if (!marker || *marker == 0xd8 || *marker == 0xd9)
            return std::nullopt;
        if (*marker == 0x01 || (*marker >= 0xd0 && *marker <= 0xd7)) // no length follows
            continue;
        if (*marker == 0xda) {
            if (samples == 0)
                return std::nullopt;
            // Each 8 x 8 block of a component takes a few dozen bytes at the highest quality,
            // and the most wasteful coding of it comes nowhere near a kilobyte in all its
            // scans together: 16 bytes a sample, and a megabyte for the tables and markers
            // between the scans.
            constexpr qint64 bytesPerSample = 16;
            constexpr qint64 betweenScans = 1024 * 1024;
            return reader.position() + betweenScans + samples * bytesPerSample;
        }
        const std::optional<uchar> high = reader.next();
        const std::optional<uchar> low = reader.next();
        if (!high || !low)
            return std::nullopt;
        const int length = *high << 8 | *low;
        if (length < 2)
            return std::nullopt;
        if (!isFrame(*marker) || samples != 0) {
            if (!reader.skip(length - 2))
                return std::nullopt;
            continue;
        }
        // Precision, height, width, component count.
        const QByteArray segment = reader.read(length - 2);
        if (segment.size() != length - 2 || segment.size() < 6)
            return std::nullopt;
        const auto word = [&segment](int at) { return qint64(uchar(segment[at])) << 8 | uchar(segment[at + 1]); };
        const qint64 height = word(1);
        const qint64 width = word(3);
        const qint64 components = uchar(segment[5]);
        // A height given after the scan (by a DNL marker) is one libjpeg does not read.
        if (width == 0 || height == 0 || components == 0)
            return std::nullopt;
        // Blocks pad the edges, and sampling factors round them up to whole units of up to
        // four blocks.
        samples = (width + 31) / 8 * 8 * ((height + 31) / 8 * 8) * components;
    }
}

bool JpegStructure::isCompleteSingleScan(QIODevice &device)
{
    ByteReader reader(device);
    if (reader.next() != 0xff || reader.next() != 0xd8)
        return false;
    // What the decoder looks up when it starts the scan: the frame's components with their
    // quantisation tables, the tables defined, the scan's components with their Huffman
    // tables. A missing one fails the decode although the header read.
    QList<std::pair<int, int>> frameComponents; // identifier, quantisation table
    bool quantisationTables[4] = {};
    // libjpeg supplies the standard tables 0 and 1 when a file defines none.
    bool huffmanTables[2][4] = {{true, true, false, false}, {true, true, false, false}};
    for (;;) {
        // The header: marker segments back to back.
        if (reader.next() != 0xff)
            return false;
        std::optional<uchar> marker = reader.next();
        while (marker == 0xff) // fill bytes
            marker = reader.next();
        if (!marker || *marker == 0x00 || *marker == 0x01 || *marker == 0xd8 || *marker == 0xd9
            || (*marker >= 0xd0 && *marker <= 0xd7) || isOtherFrame(*marker))
            return false;
        const std::optional<uchar> high = reader.next();
        const std::optional<uchar> low = reader.next();
        if (!high || !low)
            return false;
        const int length = *high << 8 | *low;
        if (length < 2)
            return false;
        const bool kept = isSequentialHuffmanFrame(*marker) || *marker == 0xdb || *marker == 0xc4 || *marker == 0xda;
        if (!kept) {
            if (!reader.skip(length - 2))
                return false;
            continue;
        }
        const QByteArray segment = reader.read(length - 2);
        if (segment.size() != length - 2)
            return false;
        const auto byte = [&segment](qsizetype at) { return at < segment.size() ? int(uchar(segment[at])) : -1; };
        if (isSequentialHuffmanFrame(*marker)) {
            const int count = byte(5);
            if (!frameComponents.isEmpty() || count < 1 || segment.size() < 6 + 3 * count)
                return false;
            for (int c = 0; c < count; ++c)
                frameComponents.append({byte(6 + 3 * c), byte(8 + 3 * c)});
        } else if (*marker == 0xdb) { // quantisation tables
            for (qsizetype at = 0; at < segment.size();) {
                const int precision = byte(at) >> 4;
                const int table = byte(at) & 15;
                if (precision > 1 || table > 3)
                    return false;
                quantisationTables[table] = true;
                at += 1 + (precision ? 128 : 64);
                if (at > segment.size())
                    return false;
            }
        } else if (*marker == 0xc4) { // Huffman tables
            for (qsizetype at = 0; at < segment.size();) {
                const int kind = byte(at) >> 4;
                const int table = byte(at) & 15;
                if (kind > 1 || table > 3 || at + 17 > segment.size())
                    return false;
                // The codes of each length have to fit it (libjpeg's check when it builds the
                // table at the start of the scan), and DC symbols are bit counts up to 15.
                int values = 0;
                qint64 code = 0;
                for (int bits = 1; bits <= 16; ++bits) {
                    values += byte(at + bits);
                    code += byte(at + bits);
                    if (code >= (qint64(1) << bits))
                        return false;
                    code <<= 1;
                }
                if (at + 17 + values > segment.size())
                    return false;
                for (int v = 0; kind == 0 && v < values; ++v) {
                    if (byte(at + 17 + v) > 15)
                        return false;
                }
                huffmanTables[kind][table] = true;
                at += 17 + values;
            }
        } else { // the start of the scan
            const int count = byte(0);
            if (frameComponents.isEmpty() || count != frameComponents.size() || segment.size() < 1 + 2 * count)
                return false;
            for (const auto &[identifier, table] : frameComponents) {
                if (table < 0 || table > 3 || !quantisationTables[table])
                    return false;
                bool scanned = false;
                for (int c = 0; c < count; ++c) {
                    if (byte(1 + 2 * c) != identifier)
                        continue;
                    const int dc = byte(2 + 2 * c) >> 4;
                    const int ac = byte(2 + 2 * c) & 15;
                    scanned = dc <= 3 && ac <= 3 && huffmanTables[0][dc] && huffmanTables[1][ac];
                }
                if (!scanned)
                    return false;
            }
            break;
        }
    }
    // The scan's data: 0xFF is followed by a stuffed zero or a restart marker, until the
    // marker that ends it, which has to be the end of the image.
    for (;;) {
        if (!reader.skipPastNextFF())
            return false;
        std::optional<uchar> marker = reader.next();
        while (marker == 0xff)
            marker = reader.next();
        if (!marker)
            return false;
        if (*marker == 0x00 || (*marker >= 0xd0 && *marker <= 0xd7))
            continue;
        return *marker == 0xd9;
    }
}

QVariantMap JpegStructure::jfifProperties(QIODevice &device)
{
    ByteReader reader(device);
    if (reader.next() != 0xff || reader.next() != 0xd8)
        return {};
    for (;;) {
        if (reader.next() != 0xff)
            return {};
        std::optional<uchar> marker = reader.next();
        while (marker == 0xff)
            marker = reader.next();
        // Segments without a length, or the scan: no header segment follows.
        if (!marker || *marker == 0x00 || *marker == 0x01 || *marker == 0xd8 || *marker == 0xd9 || *marker == 0xda
            || (*marker >= 0xd0 && *marker <= 0xd7))
            return {};
        const std::optional<uchar> high = reader.next();
        const std::optional<uchar> low = reader.next();
        if (!high || !low)
            return {};
        const int length = *high << 8 | *low;
        if (length < 2)
            return {};
        if (*marker != 0xe0) {
            if (!reader.skip(length - 2))
                return {};
            continue;
        }
        const QByteArray segment = reader.read(length - 2);
        // "JFIF\0", version (2), unit (1), densities (2 + 2), thumbnail size (2).
        if (segment.size() != length - 2)
            return {};
        // Another APP0 (a JFIF extension): the JFIF one may still come.
        if (segment.size() < 14 || !segment.startsWith(QByteArrayLiteral("JFIF\0")))
            continue;
        const auto byte = [&segment](int at) { return qint64(uchar(segment[at])); };
        return {
            {ImageProperties::jfifVersion, QVariantList{byte(5), byte(6)}},
            {ImageProperties::jfifDensityUnit, byte(7)},
            {ImageProperties::jfifXDensity, byte(8) << 8 | byte(9)},
            {ImageProperties::jfifYDensity, byte(10) << 8 | byte(11)},
        };
    }
}

} // namespace platform
