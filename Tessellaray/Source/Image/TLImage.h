#pragma once

#include "Platform/Color/ColorSpace.h"
#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageRegionReader.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Operations/Operation.h"
#include "Platform/Operations/OperationQueue.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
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
// Pixels are decoded when first needed: loading reads the header and properties and makes sure
// the pixels decode (a check that keeps nothing: see ImageSource::validate). A large picture
// may leave that check to its first background decode instead (PixelCheck::WithFirstDecode),
// which reads all of its data anyway: until then pixelsAreChecked() is false, and should that
// decode fail, pixelCheckFailed() says the picture is no image after all. A render
// smaller than the image is drawn from a reduced decode (shrink-on-load), the largest made so
// far being kept for the next ones (at most kReducedSide on its longer side); a render at or
// above the image's size, or one that needs more than that, reads only the part of the image
// it shows through a region reader, which decodes the picture once and keeps large decodes on
// disk (ImageRegionReader). So no render keeps a whole decoded copy in memory, and no
// untransformed copy is kept beside the decode. Crop rectangles are in the image's pixels with
// y growing upwards. Every render maps the image through the caller's transform, then applies
// the filter, then cuts the crop.
//
// A decode of a large picture takes seconds. A window asks drawWouldWait() before it draws and
// has preparationToDraw() run on a worker instead, drawing once it completed.
//
// Internal failures are log lines ("%@: %@" with the method and the message) and empty
// results. One image is used by one thread at a time; different images may render on
// different threads.
class TLImage : public std::enable_shared_from_this<TLImage>
{
public:
    // Reduced decodes are kept up to this longer side; larger renders read regions.
    static constexpr int kReducedSide = 4096;

    // Background of a rendered bitmap: cleared (transparent with alpha, white without),
    // opaque white, or every component zero.
    enum Fill : qint32 { FillClear = 0, FillWhite = 1, FillZero = 2 };

    // When loading makes sure that the pixels decode. Now: before it returns. WithFirstDecode:
    // a picture of more than promptDecodePixels() pixels whose check takes a decode (see
    // ImageSource::quickCheck) is checked by the first preparationToDraw() instead, which
    // reads all of its data in the background; every other picture is checked now.
    enum class PixelCheck { Now, WithFirstDecode };

    // Null when nothing in the file or data is an image we can read, and when the first
    // image's pixels do not decode (damaged or cut-short data, too many pixels); with
    // PixelCheck::WithFirstDecode a large picture's decode is left to its first preparation.
    // `error`, when given, receives the image library's reason on failure.
    static std::shared_ptr<TLImage> imageWithContentsOfURL(const QString &path, bool shouldCache,
                                                           PixelCheck check = PixelCheck::Now,
                                                           platform::Error *error = nullptr);
    static std::shared_ptr<TLImage> imageWithData(const QByteArray &data, bool shouldCache);
    static std::shared_ptr<TLImage> imageWithDataReference(const TLImageDataReference &reference, bool shouldCache,
                                                           PixelCheck check = PixelCheck::Now,
                                                           platform::Error *error = nullptr);

    // An image with nothing loaded; the loading constructors above are the usual way in.
    TLImage();
    ~TLImage();
    // Shares the pixels, caches, metadata and data reference; the filter is copied.
    std::shared_ptr<TLImage> copy() const;

    // "Tessellaray <short version>", written as the TIFF software of encoded files.
    static QString softwareString();

    // Reads image `index` of the reference; false, leaving everything as it was, when the
    // source or that image cannot be read or its pixels do not decode (checked as `check` says).
    bool loadImageAtIndex(quint64 index, const TLImageDataReference &reference, PixelCheck check = PixelCheck::Now,
                          platform::Error *error = nullptr);
    // False while a large picture's pixels wait for their first decode to be checked.
    bool pixelsAreChecked() const { return !m_pixelsUnchecked; }
    // That decode failed: the picture's data is damaged or cut short, and it never draws.
    bool pixelCheckFailed() const { return m_pixelCheckFailed; }
    quint64 imageIndex() const { return m_imageIndex; }
    // Shows another image of a file of several; an index beyond the count, or one whose image
    // cannot be read, changes nothing.
    void setImageIndex(quint64 index);
    quint64 imageCount() const { return m_imageCount; }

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
    // The properties of the current image (shape in Platform/Images/ImageProperties.h).
    QVariantMap metadata() const { return m_metadata; }
    void setMetadata(const QVariantMap &metadata) { m_metadata = metadata; }
    std::shared_ptr<TLImageFilter> filter() const { return m_filter; }
    void setFilter(std::shared_ptr<TLImageFilter> filter);
    // Kept only for files of two or more images.
    TLImageDataReference dataRef() const { return m_dataRef; }
    void setDataRef(const TLImageDataReference &reference) { m_dataRef = reference; }

    // The whole current image as stored (orientation not applied), decoded on first use and
    // kept (renders never call it); null when it cannot be decoded.
    platform::Bitmap cachedCGImage();
    void setCachedCGImage(const platform::Bitmap &bitmap);
    // The last transform's image before the filter, and that transform.
    platform::Bitmap cachedImage() const { return m_cachedImage; }
    void setCachedImage(const platform::Bitmap &bitmap) { m_cachedImage = bitmap; }
    platform::AffineTransform cachedTransform() const { return m_cachedTransform; }
    void setCachedTransform(const platform::AffineTransform &transform) { m_cachedTransform = transform; }

    // Sets one input of one filter, giving the image an empty filter first when it has none.
    void setValue(const QVariant &value, const QString &filterName, const QString &property);

    // The whole image under the transform (cached for the last transform that is not the
    // identity: the identity's image is cachedCGImage itself), filtered. Its pixels cover the
    // transformed image's bounding box.
    platform::Bitmap cachedImageWithTransform(const platform::AffineTransform &transform);

    // Whether drawing `source` (pixels of the cropped image, y up) into `destination` would
    // first decode for long: the picture has more than promptDecodePixels() pixels and no
    // decode made so far covers the drawing, or its pixels wait for their check. Main thread.
    bool drawWouldWait(platform::Rect destination, platform::Rect source) const;
    // Where windows and documents run those preparations, one at a time: each decode can take
    // much of the memory and the disk's speed. The queue lives as long as the program, so
    // closing a window never waits for a decode under way.
    static platform::OperationQueue &decodeQueue();
    // The work drawWouldWait() stands for, as an operation for the caller's queue: it decodes
    // on a worker and, on completion (main thread), keeps what it made and calls `done`. Null
    // when nothing is left to do.
    platform::OperationPtr preparationToDraw(platform::Rect destination, platform::Rect source,
                                             std::function<void()> done);
    // Pictures up to this many pixels are decoded while drawing, as that is quick.
    static qint64 promptDecodePixels();
    static void setPromptDecodePixels(qint64 pixels);
    // What the renders have decoded and kept: the reduced copy (null when none) and whether
    // the region reader holds its decode.
    platform::Bitmap reducedDecode() const { return m_reduced; }
    bool regionsArePrepared() const { return m_regions.isPrepared(); }
    // The device pixels a rectangle of the context covers: a drawing renders that many pixels,
    // so drawWouldWait() and preparationToDraw() are asked with it.
    static platform::Rect pixelRectIn(platform::Rect destination, const platform::GraphicsContext &context);
    // Draws `source` (pixels of the cropped image, y up) of the filtered image into
    // `destination`, rendered at the context's device pixels.
    void drawInRect(platform::Rect destination, platform::Rect source, platform::GraphicsContext *context);
    // What that drawing draws: `source` rendered at `pixels` device pixels. Any thread for a
    // copy() that no other thread uses.
    QImage imageToDraw(platform::Size pixels, platform::Rect source);
    // Whether drawing `source` into `destination` (device pixels, as for drawWouldWait()) reads
    // regions of a decode that is already made: no wait for a decode, but reading and
    // converting the pixels is slow enough to leave to a worker (TLBackgroundDrawing).
    bool drawReadsRegions(platform::Rect destination, platform::Rect source) const;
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
    [[nodiscard]] bool writeToURL(const QString &path, const QString &type, platform::Size size,
                    const platform::AffineTransform &transform, qint32 compression, float quality, bool alpha,
                    bool metadata, const QString &comment);

    // Writes the file of a save to `path`; shouldContinue hears the fraction done and stops
    // the writing by answering false (ImageError::Cancelled).
    using SourceWrite = std::function<bool(const QString &path, const std::function<bool(double)> &shouldContinue,
                                           platform::Error *error)>;
    // For a large picture without adjustments, saved as JPEG, PNG or TIFF: the same file as
    // writeToURL() writes, made straight from the picture's file through libvips, so that
    // the picture is never decoded into memory. The function holds copies of all it needs
    // and runs on any thread. Empty for other pictures, types and transforms.
    SourceWrite sourceWrite(const QString &type, platform::Size size, const platform::AffineTransform &transform,
                            qint32 compression, float quality, bool alpha, bool metadata, const QString &comment) const;

    // A JPEG of the cropped image under the transform, through `filter` (none: unfiltered),
    // on white. Empty when nothing could be rendered or encoded: there is no thumbnail then.
    // The image's own filter is neither used nor touched.
    QByteArray thumbnailJPEGDataWithSize(platform::Size size, const platform::AffineTransform &transform,
                                         const TLImageFilter *filter, float quality);

private:
    // The encoder of a save of this image as `type`, with its metadata; `alpha`, `allowTypes`
    // and `fill` become what the render for it takes.
    platform::ImageDestination destinationFor(const QString &type, qint32 compression, float quality, bool metadata,
                                              const QString &comment, bool *alpha, qint32 *allowTypes,
                                              qint32 *fill) const;
    // Where a render's pixels come from.
    enum class Pixels { Cached, Reduced, ReducedDecode, Regions, None };
    Pixels pixelsFor(double reduction) const;
    // Pixels for a render whose image-to-bitmap map reduces by `reduction`, covering at least
    // `needed` (image pixels, y up), with the map from them to the image's pixels.
    platform::Bitmap sourcePixels(double reduction, platform::Rect needed, platform::AffineTransform *toImage,
                                  QString *message);
    // Opens the region reader on first need.
    const platform::ImageRegionReader &regions(QString *message);
    // Keeps a reduced decode when it is larger than the one kept.
    void keepReduced(const platform::Bitmap &bitmap);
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
    // Parts at full size (opened on first need) and the largest reduced decode; copies share
    // both. A preparation made for an earlier load is dropped by its generation.
    platform::ImageRegionReader m_regions;
    platform::Bitmap m_reduced;
    quint64 m_loadGeneration = 0;
    // A background decode failed: drawing decodes while drawing again (and fails visibly).
    bool m_preparationFailed = false;
    // The pixels wait for the first background decode to prove them; it did not.
    bool m_pixelsUnchecked = false;
    bool m_pixelCheckFailed = false;
};
