/*
 * Turns off chosen tracks in a finished movie file by walking its nested boxes, from the top level
 * through moov and trak down to tkhd, and clearing one flag bit in place. boxesIn lists one level
 * at a time, and disableTracks calls it again with the bounds of each box it goes into. A header
 * is rewritten with as many bytes as it had, so no box moves or changes size.
 */
#include "Platform/Movies/QuickTimeTrackHeaders.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

constexpr quint32 trackEnabled = 0x000001;

// A box's place in the file: where its contents start and end, and its type.
struct Box
{
    QByteArray type;
    qint64 contents = 0;
    qint64 end = 0;
};

// Reads a big-endian number of 4 or 8 bytes; a short read gives nullopt. A count other than 8 is
// decoded as four bytes.
std::optional<quint64> readNumber(QFile &file, qint64 at, int bytes)
{
    if (!file.seek(at))
        return std::nullopt;
    const QByteArray data = file.read(bytes);
    if (data.size() != bytes)
        return std::nullopt;
    return bytes == 8 ? qFromBigEndian<quint64>(data.constData()) : qFromBigEndian<quint32>(data.constData());
}

// The boxes between from and end, in order; nullopt when one runs past end.
std::optional<QList<Box>> boxesIn(QFile &file, qint64 from, qint64 end)
{
    QList<Box> boxes;
    qint64 at = from;
    // Fewer than 8 bytes cannot hold a size and a type, so a shorter tail ends the list without an
    // error.
    while (at + 8 <= end) {
        const std::optional<quint64> size32 = readNumber(file, at, 4);
        if (!size32 || !file.seek(at + 4))
            return std::nullopt;
        Box box;
        box.type = file.read(4);
        qint64 header = 8;
        quint64 size = *size32;
        // A size of 1 means the real length follows the type as 8 bytes, making the header 16
        // bytes long; 0 means the box reaches to the end of the range.
        if (size == 1) {
            const std::optional<quint64> large = readNumber(file, at + 8, 8);
            if (!large)
                return std::nullopt;
            size = *large;
            header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        // The size includes the header. With at = 100 and end = 150, a size of 60 is refused
        // because only 50 bytes remain; comparing with the remainder also keeps a huge 64-bit size
        // from overflowing the sum below.
        if (size < quint64(header) || size > quint64(end - at))
            return std::nullopt;
        box.contents = at + header;
        box.end = at + qint64(size);
        boxes.append(box);
        at = box.end;
    }
    return boxes;
}

} // namespace

bool QuickTimeTrackHeaders::disableTracks(const QString &path, const QList<quint32> &trackIDs, QString *message)
{
    if (trackIDs.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        *message = file.errorString();
        return false;
    }
    const std::optional<QList<Box>> top = boxesIn(file, 0, file.size());
    const auto movie = top ? std::find_if(top->begin(), top->end(), [](const Box &box) { return box.type == "moov"; })
                           : QList<Box>::const_iterator();
    // top is tested first, because movie is only a default iterator when the top level could not
    // be read.
    if (!top || movie == top->end()) {
        *message = QStringLiteral("The written movie has no movie box.");
        return false;
    }
    const std::optional<QList<Box>> tracks = boxesIn(file, movie->contents, movie->end);
    if (!tracks) {
        *message = QStringLiteral("The written movie's boxes do not add up.");
        return false;
    }
    for (const Box &track : *tracks) {
        if (track.type != "trak")
            continue;
        const std::optional<QList<Box>> parts = boxesIn(file, track.contents, track.end);
        if (!parts)
            continue;
        for (const Box &part : *parts) {
            if (part.type != "tkhd")
                continue;
            // Version and flags, then two dates of 4 bytes (version 0) or 8 (version 1), then
            // the track ID.
            const std::optional<quint64> versionAndFlags = readNumber(file, part.contents, 4);
            if (!versionAndFlags)
                continue;
            // With contents at 1000, the ID is at 1012 for version 0 and at 1020 for version 1.
            const qint64 idAt = part.contents + 4 + ((*versionAndFlags >> 24) == 1 ? 16 : 8);
            if (idAt + 4 > part.end)
                continue;
            const std::optional<quint64> id = readNumber(file, idAt, 4);
            if (!id || !trackIDs.contains(quint32(*id)))
                continue;
            QByteArray flags(4, '\0');
            // Only the lowest bit changes: 0x00000007 becomes 0x00000006, and the version in the
            // top byte is kept.
            qToBigEndian<quint32>(quint32(*versionAndFlags) & ~trackEnabled, flags.data());
            if (!file.seek(part.contents) || file.write(flags) != flags.size()) {
                *message = file.errorString();
                return false;
            }
        }
    }
    // QFile buffers writes, so a failure to write may first show here.
    if (!file.flush()) {
        *message = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
