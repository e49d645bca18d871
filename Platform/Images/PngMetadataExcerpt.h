#pragma once

#include <QByteArray>
#include <QString>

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
    static QByteArray fromFile(const QString &path);
};

} // namespace platform
