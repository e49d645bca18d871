#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageRegionReader.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

struct _VipsImage;

namespace platform {

// A still-image file (or its bytes in memory) opened for decoding: how many images it holds
// (pages of a TIFF or PDF, frames of an animated GIF), its type identifier, the properties of
// each image (shape in ImageProperties.h) and their pixels, at full size or reduced.
//
// Decoding goes through the allow-list of ImageLibrary; BMP is read through Qt. Images that
// would hold more than ImageLibrary::maximumPixels pixels while they decode are refused with
// ImageError::TooLarge before any pixel is decoded, and a reduced decode never decodes more than the request needs (JPEG, WebP,
// HEIF, PDF and SVG shrink while they load). A file stays open only while a call runs.
//
// A source may be used from any thread; one source is not meant for two threads at once.
class ImageSource
{
public:
    struct DecodeOptions
    {
        // The longest side of the result, at most; 0 decodes at full size. Never enlarges.
        int maxPixelSize = 0;
        // Turn and flip the pixels as the image's Exif orientation says, so they come out
        // upright; otherwise they come out as stored.
        bool applyOrientation = false;
    };

    ImageSource() = default;

    // Null, with the reason in error, when nothing in the file is an image we decode (no such
    // file, an empty file, an unknown or disallowed format, a file too damaged to read, a PDF
    // whose end does not say where its contents are). The zeros a JPEG file ends with are not
    // read: one cut short and padded fails to decode as one cut short does.
    static ImageSource fromFile(const QString &path, Error *error = nullptr);
    static ImageSource fromData(const QByteArray &data, Error *error = nullptr);

    bool isNull() const { return m_type.isEmpty(); }
    // "public.jpeg", "public.png", "com.compuserve.gif", "com.adobe.pdf" ...; null for a null
    // source.
    QString type() const { return m_type; }
    // At least 1 for a source that is not null.
    int count() const { return m_count; }

    // Empty for an index outside 0..count()-1 or an image whose header cannot be read.
    QVariantMap properties(int index) const;

    // The pixels of image `index`; null, with the reason in error, when it cannot be decoded.
    Bitmap image(int index, const DecodeOptions &options, Error *error = nullptr) const;
    Bitmap image(int index, Error *error = nullptr) const { return image(index, DecodeOptions(), error); }
    // Whether image `index` can be decoded: false, with the reason in error, when it has too
    // many pixels (ImageError::TooLarge, found before any pixel is decoded) or its data is
    // damaged or cut short (ImageError::DecodeFailed). Nothing decoded is kept. A JPEG of one
    // sequential scan (what cameras write) is told by one pass over its markers and bytes;
    // every other image by a small reduced decode of all its data: other JPEGs and WebP
    // decode at an eighth of their size, PDF and SVG render tiny, formats without reduced
    // decoding (PNG, GIF, TIFF) decode in full, row by row, in little memory.
    bool validate(int index, Error *error = nullptr) const;
    // What validate() can tell without decoding any pixel: Fails for an image whose header
    // does not read or that has too many pixels, and for a BMP shorter than its header
    // promises; Decodes for other BMPs and a JPEG of one sequential scan that reaches its
    // end; NeedsDecode for the rest, whose answer only a reduced decode of all their data
    // gives (thumbnail() at any size is that decode).
    // With HeaderOnly, nothing past the header is read (a JPEG is never Decodes then): for a
    // caller whose decode checks the pixels anyway, where a pass over a large file's bytes
    // would only cost time.
    enum class QuickCheck { Decodes, Fails, NeedsDecode };
    enum class QuickCheckReach { Data, HeaderOnly };
    QuickCheck quickCheck(int index, Error *error = nullptr, QuickCheckReach reach = QuickCheckReach::Data) const;
    // A reduced image whose longest side is at most maxPixelSize.
    Bitmap thumbnail(int index, int maxPixelSize, bool applyOrientation, Error *error = nullptr) const;
    // The part of image `index` (as stored) inside a y-up pixel rectangle, clipped to the
    // image, at a scale that still fits fitSide x fitSide at least: JPEGs shrink while they
    // load (by 2, 4 or 8) when the part is that much larger than it needs to be, and only the
    // part is kept, so a small crop of a huge picture costs no more memory than the crop.
    // The caller scales the result to its exact size. Null, with the reason in error, when
    // nothing of the rectangle is inside the image or it cannot be decoded.
    Bitmap croppedImage(int index, const Rect &imageRect, int fitSide, Error *error = nullptr) const;
    // Image `index` opened for reading parts of it at full size; reads its header only. Null,
    // with the reason in error, when that fails or the image is over the pixel limit.
    ImageRegionReader regionReader(int index, Error *error = nullptr) const;
    // Image `index` as a libvips image that decodes only as its pixels are asked for (row
    // after row with `sequential`), for the image layer's encoders to stream from; the caller
    // owns the reference, and keeps this source alive while it is used. Null, with the reason
    // in error, when the header does not read or the image is over the pixel limit; null
    // without decoding anything for BMP, which Qt reads whole.
    _VipsImage *newStreamingImage(int index, bool sequential, Error *error = nullptr) const;

private:
    // Finds the decoder for the file or bytes; head is their first bytes.
    bool open(const QByteArray &head, Error *error);

    QString m_path;    // set for sources opened from a file
    QByteArray m_data; // set for sources made from bytes
    // How much of the file the loaders read, for a JPEG file longer than any picture of its
    // frame's size or ending in zeros; -1 for all of it.
    qint64 m_readableLength = -1;
    QString m_type;
    int m_count = 0;
};

} // namespace platform
