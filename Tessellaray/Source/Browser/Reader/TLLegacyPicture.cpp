#include "Tessellaray/Source/Browser/Reader/TLLegacyPicture.h"

#include "Tessellaray/Source/Browser/Reader/TLResourceFork.h"

#include <QDataStream>

#include <limits>

namespace {

constexpr quint32 pictType = 0x50494354; // 'PICT'
constexpr quint32 previewNoteType = 0x706E6F74; // 'pnot'

} // namespace

QByteArray TLLegacyPicture::jpegDataInPICTData(const QByteArray &pict)
{
    if (pict.size() < 5)
        return QByteArray();
    // The start is looked for from the front, within the first length - 5 bytes.
    static const QByteArray startMarker("\xFF\xD8\xFF\xE0", 4);
    const qsizetype start = pict.left(pict.size() - 5 + startMarker.size()).indexOf(startMarker);
    if (start < 0)
        return QByteArray();
    const qsizetype endMarker = pict.lastIndexOf(QByteArray("\xFF\xD9", 2));
    if (endMarker < 0)
        return QByteArray();
    const qsizetype end = endMarker + 2;
    if (end <= start)
        return QByteArray();
    return pict.mid(start, end - start);
}

QByteArray TLLegacyPicture::previewJPEG(const TLResourceFork &fork)
{
    const QByteArray note = fork.resource(previewNoteType, 0);
    if (note.size() < 12)
        return QByteArray();
    // The note's data is stored big-endian, as the systems that wrote it kept it.
    QDataStream stream(note);
    stream.skipRawData(10);
    qint16 pictureID = 0;
    stream >> pictureID;
    if (pictureID == 0)
        return QByteArray();
    return jpegDataInPICTData(fork.resource(pictType, pictureID));
}

QByteArray TLLegacyPicture::entryThumbnailJPEG(const TLResourceFork &fork, qint32 n)
{
    // Resource IDs are 16-bit: entries past them have no picture.
    const qint64 ID = 1000 + qint64(n);
    if (n < 1 || ID > std::numeric_limits<qint16>::max())
        return QByteArray();
    return jpegDataInPICTData(fork.resource(pictType, qint16(ID)));
}
