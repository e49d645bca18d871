#include "Platform/Images/PngMetadataExcerpt.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <optional>

namespace platform {

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// The format's own bound on a chunk's length.
constexpr quint32 largestChunk = 0x7fffffffu;
// How much of a file's end is searched for the chunks after its image data.
constexpr qint64 tailWindow = 1 << 20;

quint32 chunkCrc(const char *typeAndData, qint64 size)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData), uInt(size)));
}

} // namespace

QByteArray PngMetadataExcerpt::imageDataStandIn()
{
    QByteArray chunk(4, 0);
    chunk += "IDAT";
    QByteArray crc(4, 0);
    qToBigEndian(chunkCrc("IDAT", 4), crc.data());
    return chunk + crc;
}

namespace {

// The chunks that follow an image-data chunk starting at `at` of `tail`, through the end
// chunk, when they reach the tail's end exactly, none is image data and every checksum
// holds; the image-data chunk's own checksum is checked when all of it is in the tail.
std::optional<QByteArray> chunksAfterImageData(const QByteArray &tail, qint64 at)
{
    const qint64 size = tail.size();
    const quint32 imageLength = qFromBigEndian<quint32>(tail.constData() + at);
    if (imageLength > largestChunk)
        return std::nullopt;
    qint64 next = at + 12 + qint64(imageLength);
    if (next <= size) {
        const qint64 stored = qFromBigEndian<quint32>(tail.constData() + next - 4);
        if (stored != chunkCrc(tail.constData() + at + 4, 4 + qint64(imageLength)))
            return std::nullopt;
    }
    QByteArray chunks;
    while (next + 12 <= size) {
        const quint32 length = qFromBigEndian<quint32>(tail.constData() + next);
        if (length > largestChunk || next + 12 + qint64(length) > size)
            return std::nullopt;
        const char *type = tail.constData() + next + 4;
        if (memcmp(type, "IDAT", 4) == 0)
            return std::nullopt;
        const qint64 stored = qFromBigEndian<quint32>(tail.constData() + next + 8 + length);
        if (stored != chunkCrc(type, 4 + qint64(length)))
            return std::nullopt;
        chunks += tail.mid(next, 12 + qint64(length));
        next += 12 + qint64(length);
        if (memcmp(type, "IEND", 4) == 0)
            return next == size ? std::optional<QByteArray>(chunks) : std::nullopt;
    }
    return std::nullopt;
}

// Reads chunks from `at`: the header, and the rest unless it is image data. Null at the end of
// the file or where a chunk claims more than the file holds.
struct Chunk
{
    QByteArray header;
    QByteArray rest;
    qint64 next = 0;
    bool isImageData() const { return header.mid(4, 4) == "IDAT"; }
    bool isEnd() const { return header.mid(4, 4) == "IEND"; }
};

std::optional<Chunk> readChunk(QFile &file, qint64 at, qint64 end)
{
    if (at + 12 > end || !file.seek(at))
        return std::nullopt;
    Chunk chunk;
    chunk.header = file.read(8);
    if (chunk.header.size() != 8)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(chunk.header.constData());
    if (length > largestChunk || at + 12 + qint64(length) > end)
        return std::nullopt;
    if (!chunk.isImageData()) {
        chunk.rest = file.read(qint64(length) + 4);
        if (chunk.rest.size() != qsizetype(length) + 4)
            return std::nullopt;
    }
    chunk.next = at + 12 + qint64(length);
    return chunk;
}

} // namespace

QByteArray PngMetadataExcerpt::fromFile(const QString &path, std::pair<qint64, qint64> *imageData)
{
    if (imageData)
        *imageData = {0, 0};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.read(8) != pngSignature)
        return {};
    const qint64 end = file.size();
    QByteArray excerpt = pngSignature;
    qint64 at = 8;
    // The chunks before the image data.
    for (;;) {
        const std::optional<Chunk> chunk = readChunk(file, at, end);
        if (!chunk)
            return {};
        if (chunk->isImageData())
            break;
        excerpt += chunk->header + chunk->rest;
        if (chunk->isEnd())
            return excerpt;
        at = chunk->next;
    }
    excerpt += imageDataStandIn();
    const qint64 imageDataStart = at;

    // The image data's chunks follow one another with nothing between them, so what comes
    // after the last one is all the rest. It is looked for in the file's end first: the
    // chunks from there that link up to the end chunk with every checksum holding.
    const qint64 tailStart = std::max(at, end - tailWindow);
    if (!file.seek(tailStart))
        return {};
    const QByteArray tail = file.read(end - tailStart);
    if (tail.size() != end - tailStart)
        return {};
    for (qsizetype found = tail.lastIndexOf("IDAT"); found >= 4; found = tail.lastIndexOf("IDAT", found - 1)) {
        if (const std::optional<QByteArray> rest = chunksAfterImageData(tail, found - 4)) {
            if (imageData)
                *imageData = {imageDataStart, end - rest->size()};
            return excerpt + *rest;
        }
    }

    // Otherwise (a long run of chunks after the image data) each chunk header is read in turn.
    qint64 imageDataEnd = -1;
    bool contiguous = true;
    for (;;) {
        const std::optional<Chunk> chunk = readChunk(file, at, end);
        if (!chunk)
            return {};
        if (!chunk->isImageData()) {
            if (imageDataEnd < 0)
                imageDataEnd = at;
            excerpt += chunk->header + chunk->rest;
            if (chunk->isEnd()) {
                if (imageData && contiguous)
                    *imageData = {imageDataStart, imageDataEnd};
                return excerpt;
            }
        } else if (imageDataEnd >= 0) {
            contiguous = false;
        }
        at = chunk->next;
    }
}

} // namespace platform
