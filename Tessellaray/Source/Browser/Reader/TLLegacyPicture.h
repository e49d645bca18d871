#pragma once

#include <QByteArray>

class TLResourceFork;

// The pictures of older catalog files: QuickDraw pictures that wrap a JPEG stream, kept in
// the file itself or in its resource fork. Only the JPEG inside is taken; other pictures are
// not decoded here (their items get thumbnails made afresh).
class TLLegacyPicture
{
public:
    TLLegacyPicture() = delete;

    // The stream from the first JPEG start (FF D8 FF E0) to the last JPEG end (FF D9), or null
    // when there is no such stream.
    static QByteArray jpegDataInPICTData(const QByteArray &pict);
    // The JPEG of the preview of a whole catalog: the picture that the preview-note resource
    // ('pnot' 0) names. Null when anything on the way is missing.
    static QByteArray previewJPEG(const TLResourceFork &fork);
    // The JPEG of the picture of the entry numbered n (from 1) in an untagged catalog ('PICT'
    // 1000 + n); null when there is none or it holds no JPEG.
    static QByteArray entryThumbnailJPEG(const TLResourceFork &fork, qint32 n);
};
