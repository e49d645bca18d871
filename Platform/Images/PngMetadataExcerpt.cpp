#include "Platform/Images/PngMetadataExcerpt.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace platform {

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// The format's own bound on a chunk's length.
constexpr quint32 largestChunk = 0x7fffffffu;

QByteArray emptyChunk(const char *type)
{
    QByteArray chunk(4, 0);
    chunk += QByteArray(type, 4);
    QByteArray crc(4, 0);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(type), 4)), crc.data());
    return chunk + crc;
}

} // namespace

QByteArray PngMetadataExcerpt::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.read(8) != pngSignature)
        return {};
    const qint64 end = file.size();
    QByteArray excerpt = pngSignature;
    bool imageDataKept = false;
    qint64 at = 8;
    while (at + 12 <= end) {
        if (!file.seek(at))
            return {};
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return {};
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        // Length, type, data and checksum: a chunk that claims more than the file holds ends
        // the walk as damage, which the reader of the whole file reports in its own way.
        if (length > largestChunk || at + 12 + qint64(length) > end)
            return {};
        const QByteArray type = header.mid(4, 4);
        if (type == "IDAT") {
            if (!imageDataKept)
                excerpt += emptyChunk("IDAT");
            imageDataKept = true;
        } else {
            const QByteArray rest = file.read(qint64(length) + 4);
            if (rest.size() != qsizetype(length) + 4)
                return {};
            excerpt += header + rest;
            if (type == "IEND")
                return excerpt;
        }
        at += 12 + qint64(length);
    }
    return {};
}

} // namespace platform
