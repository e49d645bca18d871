#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace platform {

// A PNG file's chunks without its image data, for reading its metadata. The metadata reader
// walks every chunk of a file, and a picture of hundreds of megapixels holds a quarter of a
// million image-data chunks: reading each one's header is all the excerpt costs, and text, Exif
// and colour-profile chunks after the image data are still found.
class PngMetadataExcerpt
{
public:
    // The signature, every chunk but the image data in file order, and one empty image-data
    // chunk where the first stood. Empty when the file is no PNG or its chunks do not reach
    // their end as their lengths say: the caller then reads the file itself, as before.
    // `imageData`, when given, receives where the image-data chunks run in the file, from the
    // first one's start to the last one's end (the excerpt holds nothing of that stretch); it
    // is left empty when the file has none or that cannot be told.
    static QByteArray fromFile(const QString &path, std::pair<qint64, qint64> *imageData = nullptr);
    // The empty image-data chunk the excerpt holds in place of the file's.
    static QByteArray imageDataStandIn();
};

} // namespace platform
