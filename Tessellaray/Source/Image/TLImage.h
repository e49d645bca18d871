#pragma once

#include "Platform/Color/ColorSpace.h"
#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageSource.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class QImage;
class TLImageFilter;

namespace platform {
class GraphicsContext;
class Screen;
} // namespace platform

// Where an image came from: the path of a file, or the bytes of one held in memory.
struct TLImageDataReference
{
    QString referenceURL;
    QByteArray referenceData;

    static TLImageDataReference dataReferenceWithReferenceToURL(const QString &path) { return {path, {}}; }
    static TLImageDataReference dataReferenceWithReferenceToData(const QByteArray &data) { return {{}, data}; }
    bool isNull() const { return referenceURL.isEmpty() && referenceData.isEmpty(); }
};

// One still image of a file (a page of a TIFF or PDF, a frame of a GIF) with its properties,
// an optional crop and filter, rendered and encoded for documents, thumbnails and slideshows.
//
// Pixels are decoded when first needed: loading reads the header and properties and makes
// sure the pixels decode (a small reduced decode that is not kept), and a render smaller than
// the image decodes a reduced copy (shrink-on-load) instead of the whole image. Crop rectangles are in the image's pixels with y growing upwards. Every render maps
// the image through the caller's transform, then applies the filter, then cuts the crop.
//
// Internal failures are log lines ("%@: %@" with the method and the message) and empty
// results. One image is used by one thread at a time; different images may render on
// different threads.
class TLImage
{
public:
    // Background of a rendered bitmap: cleared (transparent with alpha, white without),
    // opaque white, or every component zero.
    enum Fill : qint32 { FillClear = 0, FillWhite = 1, FillZero = 2 };

    // Null when nothing in the file or data is an image we can read, and when the first
    // image's pixels do not decode (damaged or cut-short data, too many pixels).
    static std::shared_ptr<TLImage> imageWithContentsOfURL(const QString &path, bool shouldCache);
    static std::shared_ptr<TLImage> imageWithData(const QByteArray &data, bool shouldCache);
    static std::shared_ptr<TLImage> imageWithDataReference(const TLImageDataReference &reference, bool shouldCache);

    // An image with nothing loaded; the loading constructors above are the usual way in.
    TLImage();
    ~TLImage();
    // Shares the pixels, caches, metadata and data reference; the filter is copied.
    std::shared_ptr<TLImage> copy() const;

    // "Tessellaray <short version>", written as the TIFF software of encoded files.
    static QString softwareString();

    // Reads image `index` of the reference; false, leaving everything as it was, when the
    // source or that image cannot be read or its pixels do not decode.
    bool loadImageAtIndex(quint64 index, const TLImageDataReference &reference);
    quint64 imageIndex() const { return m_imageIndex; }
    // Shows another image of a file of several; an index beyond the count, or one whose image
    // cannot be read, changes nothing.
    void setImageIndex(quint64 index);
    quint64 imageCount() const { return m_imageCount; }
    void setImageCount(quint64 count) { m_imageCount = count; }

    platform::Rect cropRect() const { return m_cropRect; }
    // A non-empty rectangle is relative to the current crop, so crops nest; an empty one
    // removes the crop.
    void setCropRect(platform::Rect rect);
    bool isCropped() const { return !m_cropRect.isEmpty(); }
    platform::Size croppedSize() const { return isCropped() ? m_cropRect.size : m_naturalSize; }
    platform::Size naturalSize() const { return m_naturalSize; }
    void setNaturalSize(platform::Size size) { m_naturalSize = size; }
    // Horizontal and vertical resolution; 72 for each the metadata does not give.
    platform::Size dpi() const;

    bool hasAlpha() const { return m_hasAlpha; }
    void setHasAlpha(bool value) { m_hasAlpha = value; }
    bool isIndexed() const { return m_isIndexed; }
    void setIsIndexed(bool value) { m_isIndexed = value; }
    bool wantsSoftwareRenderer() const { return m_wantsSoftwareRenderer; }
    void setWantsSoftwareRenderer(bool value) { m_wantsSoftwareRenderer = value; }
    bool shouldCache() const { return m_shouldCache; }
    void setShouldCache(bool value) { m_shouldCache = value; }
    // The properties of the current image (shape in Platform/Images/ImageProperties.h).
    QVariantMap metadata() const { return m_metadata; }
    void setMetadata(const QVariantMap &metadata) { m_metadata = metadata; }
    std::shared_ptr<TLImageFilter> filter() const { return m_filter; }
    void setFilter(std::shared_ptr<TLImageFilter> filter);
    // Kept only for files of two or more images.
    TLImageDataReference dataRef() const { return m_dataRef; }
    void setDataRef(const TLImageDataReference &reference) { m_dataRef = reference; }

    // The whole current image as stored (orientation not applied), decoded on first use; null
    // when it cannot be decoded.
    platform::Bitmap cachedCGImage();
    void setCachedCGImage(const platform::Bitmap &bitmap);
    // The last transform's image before the filter, and that transform.
    platform::Bitmap cachedImage() const { return m_cachedImage; }
    void setCachedImage(const platform::Bitmap &bitmap) { m_cachedImage = bitmap; }
    platform::AffineTransform cachedTransform() const { return m_cachedTransform; }
    void setCachedTransform(const platform::AffineTransform &transform) { m_cachedTransform = transform; }

    // Sets one input of one filter, giving the image an empty filter first when it has none.
    void setValue(const QVariant &value, const QString &filterName, const QString &property);

    // The whole image under the transform (cached for the last transform), filtered. Its
    // pixels cover the transformed image's bounding box.
    platform::Bitmap cachedImageWithTransform(const platform::AffineTransform &transform);
    // Draws `source` (pixels of the cropped image, y up) of the filtered image into
    // `destination`.
    void drawInRect(platform::Rect destination, platform::Rect source, platform::GraphicsContext *context);
    // Draws the cropped image under the transform into `destination`.
    void drawInRect(platform::Rect destination, const platform::AffineTransform &transform,
                    platform::GraphicsContext *context);

    // The renderer: the crop (the whole image when empty) mapped through the transform fills
    // a new bitmap of `size` (each side truncated). The layout is CMYK when allowTypes has 2
    // and the image is 8-bit CMYK without alpha; grey when allowTypes has 4 and the image is
    // grey, without alpha and not a palette image; RGB otherwise, with alpha when `alpha`.
    // A null colour space picks the image's own. Null when nothing can be rendered.
    platform::Bitmap copyCGImageWithSize(platform::Size size, const platform::AffineTransform &transform,
                                         platform::Rect cropRect, const platform::ColorSpace &colorSpace,
                                         bool alpha, qint32 fill, qint32 allowTypes);
    // For showing on a screen: the size scaled to fit the screen's longer side in device
    // pixels (unchanged without a screen), with alpha on transparent black.
    platform::Bitmap copyCGImageForScreen(const platform::Screen *screen, platform::Size size,
                                          const platform::AffineTransform &transform, platform::Rect cropRect);
    // What the screen shows: a QImage of the rounded size, transparent where the image is.
    QImage NSImageWithSize(platform::Size size, const platform::AffineTransform &transform, platform::Rect cropRect);

    // Encoded file data of a type ("public.jpeg", "public.png", "public.tiff",
    // "com.compuserve.gif", "public.jpeg-2000", "com.microsoft.bmp", "com.adobe.pdf"); empty
    // when the image cannot be rendered or encoded. `compression` is 1 for progressive JPEG
    // and the TIFF compression code (1, 5 or 32773; others mean 1). With `metadata`, the
    // image's properties travel along, without orientation and with our software name. A
    // comment that is not null (also the empty string) becomes the Exif user comment.
    QByteArray dataWithType(const QString &type, platform::Size size, const platform::AffineTransform &transform,
                            qint32 compression, float quality, bool alpha, bool metadata, const QString &comment);
    // The same data written atomically; false when there is no path or encoding or writing fails.
    bool writeToURL(const QString &path, const QString &type, platform::Size size,
                    const platform::AffineTransform &transform, qint32 compression, float quality, bool alpha,
                    bool metadata, const QString &comment);

    // A JPEG of the cropped image under the transform, through `filter` (none: unfiltered),
    // on white. Empty when nothing could be rendered or encoded: there is no thumbnail then.
    // The image's own filter is neither used nor touched.
    QByteArray thumbnailJPEGDataWithSize(platform::Size size, const platform::AffineTransform &transform,
                                         const TLImageFilter *filter, float quality);

private:
    platform::Bitmap render(platform::Size size, const platform::AffineTransform &transform, platform::Rect cropRect,
                            const platform::ColorSpace &colorSpace, bool alpha, qint32 fill, qint32 allowTypes,
                            const TLImageFilter *filter);
    platform::Bitmap unfilteredImageWithTransform(const platform::AffineTransform &transform);

    bool m_hasAlpha = false;
    bool m_isIndexed = false;
    bool m_wantsSoftwareRenderer = false;
    bool m_shouldCache = false;
    std::shared_ptr<TLImageFilter> m_filter;
    quint64 m_imageCount = 0;
    quint64 m_imageIndex = 0;
    QVariantMap m_metadata;
    platform::Bitmap m_cachedCGImage;
    platform::Bitmap m_cachedImage;
    TLImageDataReference m_dataRef;
    platform::Size m_naturalSize;
    platform::Rect m_cropRect;
    platform::AffineTransform m_cachedTransform;
    // The opened file or data and the image of it that is shown, for decoding on demand.
    platform::ImageSource m_source;
    int m_sourceIndex = 0;
};
