#include "Platform/Images/MetadataSplice.h"

#include "Platform/Images/PngMetadataExcerpt.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace platform {

namespace {

// How much is copied at a time.
constexpr qint64 kBlock = 1 << 20;
// A JPEG's segments before its scan hold a few kilobytes, rarely more than a megabyte; a
// header larger than this is no header this splice is for.
constexpr qint64 kLargestJpegHeader = 16 << 20;

// A scan header of one component (FFDA, its length, then what it says) and the end of the
// picture: what stands for a JPEG's scan and everything after it.
const QByteArray jpegStandIn("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\xFF\xD9", 12);

// Where the marker of a JPEG's first scan starts: every segment before it is walked by its
// length. -1 when the file is no JPEG or its header does not read.
qint64 jpegScanStart(QFile &file)
{
    const qint64 end = file.size();
    if (file.read(2) != QByteArray("\xFF\xD8", 2))
        return -1;
    qint64 at = 2;
    while (at < end && at < kLargestJpegHeader) {
        if (!file.seek(at))
            return -1;
        const QByteArray marker = file.read(2);
        if (marker.size() != 2 || quint8(marker[0]) != 0xFF)
            return -1;
        const quint8 code = quint8(marker[1]);
        if (code == 0xFF) {
            // Fill bytes before a marker.
            ++at;
            continue;
        }
        if (code == 0xDA)
            return at;
        if (code == 0xD9 || code == 0x00)
            return -1;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            at += 2;
            continue;
        }
        const QByteArray length = file.read(2);
        if (length.size() != 2)
            return -1;
        const quint16 size = qFromBigEndian<quint16>(length.constData());
        if (size < 2)
            return -1;
        at += 2 + size;
    }
    return -1;
}

} // namespace

std::optional<MetadataSplice> MetadataSplice::ofFile(const QString &path)
{
    MetadataSplice splice;
    splice.m_path = path;
    std::pair<qint64, qint64> imageData;
    splice.m_excerpt = PngMetadataExcerpt::fromFile(path, &imageData);
    if (!splice.m_excerpt.isEmpty()) {
        if (imageData.second <= imageData.first)
            return std::nullopt;
        splice.m_standIn = PngMetadataExcerpt::imageDataStandIn();
        splice.m_dataStart = imageData.first;
        splice.m_dataEnd = imageData.second;
        return splice;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 scan = jpegScanStart(file);
    if (scan < 0 || !file.seek(0))
        return std::nullopt;
    splice.m_excerpt = file.read(scan);
    if (splice.m_excerpt.size() != scan)
        return std::nullopt;
    splice.m_excerpt += jpegStandIn;
    splice.m_standIn = jpegStandIn;
    splice.m_standInEnds = true;
    splice.m_dataStart = scan;
    splice.m_dataEnd = file.size();
    return splice;
}

MetadataSplice::Result MetadataSplice::write(const QByteArray &rewritten, QString *message) const
{
    const qsizetype at = rewritten.indexOf(m_standIn);
    if (at < 0 || rewritten.indexOf(m_standIn, at + 1) >= 0
        || (m_standInEnds && at + m_standIn.size() != rewritten.size()))
        return Result::StandInMoved;
    const auto fail = [message](const QFileDevice &device) {
        if (message)
            *message = device.errorString();
        return Result::Failed;
    };
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly) || !source.seek(m_dataStart))
        return fail(source);
    // Beside the file, then renamed over it: a failure leaves the file as it was.
    QSaveFile target(m_path);
    if (!target.open(QIODevice::WriteOnly) || target.write(rewritten.constData(), at) != at)
        return fail(target);
    QByteArray block(int(kBlock), Qt::Uninitialized);
    for (qint64 left = m_dataEnd - m_dataStart; left > 0;) {
        const qint64 read = source.read(block.data(), std::min(left, kBlock));
        if (read <= 0)
            return fail(source);
        if (target.write(block.constData(), read) != read)
            return fail(target);
        left -= read;
    }
    const qsizetype after = at + m_standIn.size();
    if (target.write(rewritten.constData() + after, rewritten.size() - after) != rewritten.size() - after
        || !target.commit())
        return fail(target);
    return Result::Written;
}

} // namespace platform
