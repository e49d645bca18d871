/*
 * Loads one image out of a source and turns it into bitmaps for drawing, thumbnails and saving. A
 * load checks the pixels and resets what was kept of the image before. Drawing, copying and
 * encoding then meet in render(), which takes the cheapest pixels that suffice (the cached whole,
 * a kept reduced copy, a new reduced decode or a region of the full decode) and maps and filters
 * them into the bitmap. For large pictures the decode can be done beforehand by an operation,
 * whose completion stores its outcome if the same load is still current. Large unfiltered pictures
 * can also be written straight from the source.
 */
#include "Tessellaray/Source/Image/TLImage.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Color/BitmapFormat.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Images/BitmapRender.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Screens/Screen.h"
#include "Shared/TLColorSpace.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLSystemInfo.h"
#include "Tessellaray/Source/Image/CreateImageSourceForFile.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"

#include <QImage>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcImageModel, "tl.image")

using platform::AffineTransform;
using platform::Bitmap;
using platform::ImageProperties;
using platform::Rect;
using platform::Size;

namespace {

// render() and preparationToDraw() both log under this name, so a failed decode reads the same in
// the log whichever of them met it.
const char renderMethod[] = "-[TLImage copyCGImageWithSize:transform:croppedToRect:colorSpace:alpha:fill:allowTypes:]";

void logFailure(const char *method, const QString &message)
{
    qCWarning(lcImageModel, "%s: %s", method, qPrintable(message));
}

// The four corners are enough, because an affine map turns a rectangle into a parallelogram. The
// origin can become negative: a 100 x 50 rectangle at zero, turned by (x, y) to (-y, x), gives x
// from -50 to 0 and y from 0 to 100. Callers that need a bitmap starting at zero therefore
// translate by the minimum.
Rect boundingBox(Rect rect, const AffineTransform &transform)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const platform::Point corner : {platform::Point{rect.minX(), rect.minY()}, platform::Point{rect.maxX(), rect.minY()},
                                         platform::Point{rect.minX(), rect.maxY()}, platform::Point{rect.maxX(), rect.maxY()}}) {
        const platform::Point p = transform.map(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The image's own colour space and pixel layout as the colour-space rules see them.
platform::BitmapFormat formatOf(const QVariantMap &metadata, const QByteArray &icc)
{
    const QString model = metadata.value(ImageProperties::colorModel).toString();
    const bool alpha = metadata.value(ImageProperties::hasAlpha).toBool();
    platform::BitmapFormat format;
    format.colorSpace = platform::ColorSpace::fromICCProfile(icc);
    // A model other than CMYK and gray counts as RGB with three components. When the profile gives
    // no colour space, the generic one of the same model takes its place.
    int components = 3;
    if (model == ImageProperties::colorModelCMYK) {
        components = 4;
        if (format.colorSpace.isNull())
            format.colorSpace = platform::ColorSpace::genericCMYK();
    } else if (model == ImageProperties::colorModelGray) {
        components = 1;
        if (format.colorSpace.isNull())
            format.colorSpace = platform::ColorSpace::genericGray();
    } else if (format.colorSpace.isNull()) {
        format.colorSpace = platform::ColorSpace::genericRGB();
    }
    format.bitsPerComponent = int(metadata.value(ImageProperties::depth, 8).toLongLong());
    format.hasAlpha = alpha;
    // Alpha counts as one more component of the same depth: 16-bit gray with alpha is 16 * (1 + 1)
    // = 32 bits, 8-bit RGB without it 24.
    format.bitsPerPixel = format.bitsPerComponent * (components + (alpha ? 1 : 0));
    return format;
}

// Parameters measured in pixels follow the size the filter sees: `scale` times the size
// the transform alone would give.
Bitmap applyFilter(const TLImageFilter &filter, const Bitmap &bitmap, double scale)
{
    if (std::abs(scale - 1.0) < 1e-6)
        return filter.imageWithInputImage(bitmap);
    TLImageFilter scaled = filter;
    // A factor of zero or less counts as 1 before it is multiplied. With a factor of 2 and a
    // bitmap at half size the filter runs with 1, so a blur looks as wide in a small rendering as
    // in a large one.
    scaled.setScaleFactor(float((filter.scaleFactor() > 0 ? filter.scaleFactor() : 1.0) * scale));
    return scaled.imageWithInputImage(bitmap);
}

// Kept in a function so that it is initialised at the first call, whichever code asks first, and
// atomic so that it may be set while another thread reads it.
std::atomic<qint64> &promptPixels()
{
    // About 0.2 s of decoding: 16 megapixels.
    static std::atomic<qint64> pixels{4096ll * 4096};
    return pixels;
}

// How many bitmap pixels one image pixel becomes along the image's longer stretch: below one,
// a reduced decode holds every pixel the bitmap needs.
double reductionOf(const AffineTransform &imageToBitmap)
{
    // The lengths of the mapped unit vectors do not change with a turn: a quarter turn at half
    // size has a = 0 and b = 0.5 and still gives 0.5. The larger of the two counts because a
    // reduced decode shrinks both sides alike and has to serve the more demanding one.
    return std::max(std::hypot(imageToBitmap.a, imageToBitmap.b), std::hypot(imageToBitmap.c, imageToBitmap.d));
}

// The longer side a reduced decode needs for that reduction.
int reducedSideFor(Size natural, double reduction)
{
    // The small subtraction keeps a rounding error from asking for one more pixel: 600.0000000001
    // gives 600, while 600.2 still gives 601.
    return int(std::ceil(std::max(natural.width, natural.height) * reduction - 1e-6));
}

bool covers(const Bitmap &reduced, int side)
{
    // A copy larger than needed will do, since rendering shrinks it further: 1024 x 768 covers a
    // side of 800 but not one of 1200.
    return !reduced.isNull() && std::max(reduced.width(), reduced.height()) >= side;
}

// The whole image pixels a bitmap of `width` x `height` shows through the map, with a pixel
// more on each side for the resampler, inside the image.
Rect neededPixels(const AffineTransform &imageToBitmap, int width, int height, Size natural)
{
    const double a = imageToBitmap.a, b = imageToBitmap.b, c = imageToBitmap.c, d = imageToBitmap.d;
    const double determinant = a * d - b * c;
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12)
        return {};
    const AffineTransform inverse{d / determinant,
                                  -b / determinant,
                                  -c / determinant,
                                  a / determinant,
                                  (c * imageToBitmap.ty - d * imageToBitmap.tx) / determinant,
                                  (b * imageToBitmap.tx - a * imageToBitmap.ty) / determinant};
    // The bitmap's rectangle is taken back into the image through the inverse. With a scale of 0.5
    // and a shift of -50, a bitmap 100 wide shows image pixels 100 to 300; the margin makes that
    // 99 to 301, and an image 300 wide cuts it to 99 to 300.
    const Rect shown = boundingBox(Rect(0, 0, width, height), inverse);
    const double left = std::max(0.0, std::floor(shown.minX()) - 1);
    const double bottom = std::max(0.0, std::floor(shown.minY()) - 1);
    const double right = std::min(natural.width, std::ceil(shown.maxX()) + 1);
    const double top = std::min(natural.height, std::ceil(shown.maxY()) + 1);
    return right > left && top > bottom ? Rect(left, bottom, right - left, top - bottom) : Rect();
}

} // namespace

TLImage::TLImage() = default;
TLImage::~TLImage() = default;

std::shared_ptr<TLImage> TLImage::imageWithContentsOfURL(const QString &path, bool shouldCache, PixelCheck check,
                                                         platform::Error *error)
{
    return imageWithDataReference(path.isEmpty() ? TLImageDataReference()
                                                 : TLImageDataReference::dataReferenceWithReferenceToURL(path),
                                  shouldCache, check, error);
}

std::shared_ptr<TLImage> TLImage::imageWithData(const QByteArray &data, bool shouldCache)
{
    return imageWithDataReference(TLImageDataReference::dataReferenceWithReferenceToData(data), shouldCache);
}

std::shared_ptr<TLImage> TLImage::imageWithDataReference(const TLImageDataReference &reference, bool shouldCache,
                                                         PixelCheck check, platform::Error *error)
{
    // No reason is given here: error is written where loadImageAtIndex() leaves through its fail
    // helper, and stays as it was for a null reference or an image without a size. A caller has to
    // test the pointer, not the error.
    if (reference.isNull())
        return nullptr;
    auto image = std::make_shared<TLImage>();
    image->m_shouldCache = shouldCache;
    if (!image->loadImageAtIndex(0, reference, check, error))
        return nullptr;
    // The reference is what setImageIndex() loads from. With a single image no other index passes
    // its range check, so nothing would use it.
    if (image->m_imageCount >= 2)
        image->m_dataRef = reference;
    return image;
}

std::shared_ptr<TLImage> TLImage::copy() const
{
    auto image = std::make_shared<TLImage>(*this);
    // setValue() changes the filter in place through a shared pointer. The copy therefore gets a
    // filter of its own; with a shared one, an adjustment made in the window would reach into a
    // picture that a worker is drawing from.
    image->m_filter = m_filter ? std::make_shared<TLImageFilter>(m_filter->copy()) : nullptr;
    return image;
}

QString TLImage::softwareString()
{
    static const QString software = QStringLiteral("Tessellaray %1").arg(platform::Bundle::shortVersion());
    return software;
}

// Members are assigned after the last check that can fail, so a refused load leaves the image
// shown, its caches and its metadata as they were. Keep new checks above that point.
bool TLImage::loadImageAtIndex(quint64 index, const TLImageDataReference &reference, PixelCheck check,
                               platform::Error *failure)
{
    // Source indexes are int, and a larger value would change in the casts below.
    if (reference.isNull() || index > quint64(std::numeric_limits<int>::max()))
        return false;
    platform::Error error;
    const auto fail = [&error, failure] {
        if (failure)
            *failure = error;
        return false;
    };
    const platform::ImageSource source = reference.referenceURL.isEmpty()
        ? platform::ImageSource::fromData(reference.referenceData, &error)
        : CreateImageSourceForFile(reference.referenceURL, &error);
    if (source.isNull()) {
        qCDebug(lcImageModel) << "No image source:" << error.localizedDescription();
        return fail();
    }
    const QVariantMap properties = source.properties(int(index));
    const qint64 width = properties.value(ImageProperties::pixelWidth).toLongLong();
    const qint64 height = properties.value(ImageProperties::pixelHeight).toLongLong();
    // A size missing from the properties reads as zero and ends here too, before anything divides
    // by it.
    if (width <= 0 || height <= 0)
        return false;
    // An image whose header reads but whose pixels never will (cut short, damaged, or too
    // large to decode) is no image: it would only ever draw as an empty window. What its
    // header tells is told now; a decode of all its data is left to the first background
    // decode only for a picture too large to decode while drawing, whose window waits for
    // that decode anyway: checking before would read the whole file twice, once on this
    // thread.
    // A large picture whose check is left to its first decode has only its header read here:
    // a pass over a JPEG's bytes would hold this thread for the whole file (a picture just
    // saved is opened again on the main thread).
    const bool large = double(width) * double(height) > double(promptPixels());
    const platform::ImageSource::QuickCheck quick = source.quickCheck(
        int(index), &error,
        check == PixelCheck::WithFirstDecode && large ? platform::ImageSource::QuickCheckReach::HeaderOnly
                                                      : platform::ImageSource::QuickCheckReach::Data);
    // The check is put off when three things meet: the quick check could not decide, the caller
    // allows it and the picture is large. One of 20000 x 10000 has 200 million pixels against a
    // default limit of about 16.8 million, so it qualifies.
    const bool checkLater =
        quick == platform::ImageSource::QuickCheck::NeedsDecode && check == PixelCheck::WithFirstDecode && large;
    // The order of the conditions matters: validate() is the costly step and runs just when the
    // quick check left the question open and no later decode will answer it.
    if (quick == platform::ImageSource::QuickCheck::Fails
        || (quick == platform::ImageSource::QuickCheck::NeedsDecode && !checkLater && !source.validate(int(index), &error))) {
        qCDebug(lcImageModel) << "The image does not decode:" << error.localizedDescription();
        return fail();
    }

    // What was derived from the previous image goes, along with its failure flags. The crop
    // rectangle and the filter are not touched, so they carry over when another image of the same
    // file is shown.
    m_cachedCGImage = Bitmap();
    m_cachedImage = Bitmap();
    m_regions = platform::ImageRegionReader();
    m_reduced = Bitmap();
    m_preparationFailed = false;
    m_pixelsUnchecked = checkLater;
    m_pixelCheckFailed = false;
    // Tells a preparation still running for the previous image that its result is out of date; its
    // completion compares this number with the one it started with.
    ++m_loadGeneration;
    m_source = source;
    m_sourceIndex = int(index);
    m_imageCount = quint64(source.count());
    m_metadata = properties;
    m_hasAlpha = properties.value(ImageProperties::hasAlpha).toBool();
    m_isIndexed = properties.value(ImageProperties::isIndexed).toBool();
    m_naturalSize = Size{double(width), double(height)};
    // Both sides have to exceed 3000: 4000 x 3000 does not count, 4000 x 3001 does.
    m_wantsSoftwareRenderer = HasGeForce9400() && width > 3000 && height > 3000;
    return true;
}

void TLImage::setImageIndex(quint64 index)
{
    if (index == m_imageIndex || index >= m_imageCount)
        return;
    // The index names the image shown, so it changes only when that image loaded.
    if (loadImageAtIndex(index, m_dataRef))
        m_imageIndex = index;
}

void TLImage::setCropRect(Rect rect)
{
    // The new rectangle is measured from the corner of the current crop and is stored measured
    // from the corner of the image: with a crop at (100, 50), a rectangle at (10, 20) is stored at
    // (110, 70). An empty one is not shifted, and render() takes it as the whole image.
    if (!rect.isEmpty()) {
        rect.origin.x += m_cropRect.origin.x;
        rect.origin.y += m_cropRect.origin.y;
    }
    m_cropRect = rect;
}

Size TLImage::dpi() const
{
    const auto resolution = [this](const QString &key) {
        const float value = m_metadata.value(key).toFloat();
        // A missing or unreadable resolution converts to zero and becomes 72, so callers can
        // divide by the result.
        return value == 0 ? 72.0 : double(value);
    };
    return Size{resolution(ImageProperties::dpiWidth), resolution(ImageProperties::dpiHeight)};
}

void TLImage::setFilter(std::shared_ptr<TLImageFilter> filter)
{
    // The object stays shared with the caller, so later changes through either side show in both.
    // No cache has to be dropped, because the kept bitmaps hold unfiltered pixels.
    m_filter = std::move(filter);
}

Bitmap TLImage::cachedCGImage()
{
    // The first call decodes the whole picture at full size on the calling thread. From then on
    // pixelsFor() prefers this bitmap to the source. A failure is not remembered here: the bitmap
    // stays null and the next call tries again.
    if (m_cachedCGImage.isNull() && !m_source.isNull()) {
        platform::Error error;
        m_cachedCGImage = m_source.image(m_sourceIndex, &error);
        if (m_cachedCGImage.isNull())
            logFailure("-[TLImage cachedCGImage]", error.localizedDescription());
        else
            m_pixelsUnchecked = false;
    }
    return m_cachedCGImage;
}

void TLImage::setCachedCGImage(const Bitmap &bitmap)
{
    // The bitmap has to have the image's natural size, because sourcePixels() maps it to the image
    // with the identity. The turned copy was made from the previous pixels and is dropped with
    // them.
    m_cachedCGImage = bitmap;
    m_cachedImage = Bitmap();
}

qint64 TLImage::promptDecodePixels()
{
    return promptPixels();
}

void TLImage::setPromptDecodePixels(qint64 pixels)
{
    promptPixels() = pixels;
}

// Answers without decoding, so it can be asked before a draw as well as during one. The order is
// the order of cost. For a 12000 x 8000 picture at a reduction of 0.1 the side is 1200: if
// kReducedSide allows that, a kept copy 1500 wide serves, while one 1000 wide calls for a new
// decode. At full size or above, or beyond kReducedSide, the regions are read.
TLImage::Pixels TLImage::pixelsFor(double reduction) const
{
    if (!m_cachedCGImage.isNull())
        return Pixels::Cached;
    if (m_source.isNull())
        return Pixels::None;
    if (reduction < 1) {
        const int side = reducedSideFor(m_naturalSize, reduction);
        if (side <= kReducedSide)
            return covers(m_reduced, side) ? Pixels::Reduced : Pixels::ReducedDecode;
    }
    return Pixels::Regions;
}

const platform::ImageRegionReader &TLImage::regions(QString *message)
{
    // The reader is made at first use and kept until the next load. If it cannot be made it stays
    // null, and a later call tries again; the message is written in that case alone.
    if (m_regions.isNull() && !m_source.isNull()) {
        platform::Error error;
        m_regions = m_source.regionReader(m_sourceIndex, &error);
        if (m_regions.isNull() && message)
            *message = error.localizedDescription();
    }
    return m_regions;
}

void TLImage::keepReduced(const Bitmap &bitmap)
{
    // The kept copy can only grow within one load: after one of 800 pixels, one of 1200 replaces
    // it and one of 600 does not. The size limit bounds the memory it holds. A null bitmap is
    // ignored, which the completion in preparationToDraw() relies on after a region decode.
    if (!bitmap.isNull() && bitmap.width() <= kReducedSide && bitmap.height() <= kReducedSide
        && !covers(m_reduced, std::max(bitmap.width(), bitmap.height())))
        m_reduced = bitmap;
}

// Returns pixels together with the map that takes them to image coordinates, so render() need not
// know where they came from. Both toImage and message must point to something. Without a source
// the result is null and the message stays empty.
Bitmap TLImage::sourcePixels(double reduction, Rect needed, AffineTransform *toImage, QString *message)
{
    // The two sides get separate factors because a reduced size is rounded to whole pixels: 6000 x
    // 4001 reduced to 1500 x 1000 needs 4 across and 4.001 down.
    const auto scaledFrom = [this, toImage](const Bitmap &bitmap) {
        *toImage = AffineTransform::scale(m_naturalSize.width / bitmap.width(), m_naturalSize.height / bitmap.height());
        return bitmap;
    };
    switch (pixelsFor(reduction)) {
    // The cached bitmap is the whole image at its natural size, so its pixels are image
    // coordinates already and `needed` plays no part.
    case Pixels::Cached:
        *toImage = AffineTransform();
        return m_cachedCGImage;
    case Pixels::Reduced:
        return scaledFrom(m_reduced);
    case Pixels::ReducedDecode: {
        platform::Error error;
        const Bitmap reduced = m_source.thumbnail(m_sourceIndex, reducedSideFor(m_naturalSize, reduction), false, &error);
        if (reduced.isNull()) {
            *message = error.localizedDescription();
            return {};
        }
        keepReduced(reduced);
        // It read all of the picture's data, as the check would.
        m_pixelsUnchecked = false;
        return scaledFrom(reduced);
    }
    case Pixels::Regions: {
        const platform::ImageRegionReader &reader = regions(message);
        if (reader.isNull())
            return {};
        // Nothing of the image lands in the bitmap: a pixel stands in, and the bitmap keeps
        // its background.
        if (needed.isEmpty())
            needed = Rect(0, 0, 1, 1);
        platform::Error error;
        // The region's first pixel is the corner of `needed`, not of the image. With `needed`
        // starting at (99, 40), the translation puts pixel (1, 1) back at (100, 41).
        const Bitmap region = reader.region(needed, &error);
        if (region.isNull())
            *message = error.localizedDescription();
        *toImage = AffineTransform::translation(needed.minX(), needed.minY());
        return region;
    }
    case Pixels::None:
        break;
    }
    return {};
}

bool TLImage::drawWouldWait(Rect destination, Rect source) const
{
    // After a failed preparation the answer is no, so that the draw goes ahead and reports its own
    // failure. Otherwise a window would ask for the same preparation again and again.
    if (m_preparationFailed || destination.isEmpty() || source.isEmpty())
        return false;
    // Nothing draws before the pixels are proven: the decode that proves them is the wait.
    if (m_pixelsUnchecked)
        return true;
    if (m_naturalSize.width * m_naturalSize.height <= double(promptPixels()))
        return false;
    // The sizes give the scale without a transform, as drawInRect() with a source rectangle uses
    // it: 12000 x 8000 shown in 1200 x 800 is 0.1. The empty rectangles turned away above keep the
    // divisors from being zero.
    const double reduction = std::max(destination.size.width / source.size.width, destination.size.height / source.size.height);
    switch (pixelsFor(reduction)) {
    case Pixels::ReducedDecode:
        return true;
    // The full decode is a wait until it has ended, well or badly; after that, reading a region of
    // it is left to the draw.
    case Pixels::Regions:
        return !m_regions.isPrepared() && !m_regions.prepareFailed();
    default:
        return false;
    }
}

platform::OperationQueue &TLImage::decodeQueue()
{
    // One queue serves the whole program and runs its decodes one after another.
    static auto *queue = platform::OperationQueue::makeLastingSerial();
    return *queue;
}

// Nothing is started here: the operation goes back to the caller, who has to queue it. A null
// result means there is nothing to wait for, or that no reader could be made; in both cases `done`
// is not called and the caller can draw at once.
platform::OperationPtr TLImage::preparationToDraw(Rect destination, Rect source, std::function<void()> done)
{
    if (!drawWouldWait(destination, source))
        return nullptr;
    const double reduction = std::max(destination.size.width / source.size.width, destination.size.height / source.size.height);
    // The worker does not touch the TLImage, which may change or go away meanwhile. It writes into
    // these shared results, and the completion carries them over.
    const auto made = std::make_shared<Bitmap>();
    const auto failed = std::make_shared<bool>(false);
    platform::OperationPtr operation;
    if (pixelsFor(reduction) == Pixels::ReducedDecode) {
        const int side = reducedSideFor(m_naturalSize, reduction);
        operation = std::make_shared<platform::Operation>(
            [imageSource = m_source, index = m_sourceIndex, side, made, failed](platform::Operation &) {
                *made = imageSource.thumbnail(index, side, false);
                *failed = made->isNull();
            });
    } else {
        QString message;
        const platform::ImageRegionReader reader = regions(&message);
        if (reader.isNull()) {
            logFailure(renderMethod, message);
            m_preparationFailed = true;
            // Has to be read before the next line clears it: the pixel check counts as failed just
            // when it was still due.
            m_pixelCheckFailed = m_pixelsUnchecked;
            m_pixelsUnchecked = false;
            return nullptr;
        }
        // Only the decode: shrinking all of it again for a reduced copy would read the whole
        // picture a second time, from the temporary file a large decode lives in, which takes
        // many times as long as the decode itself. Reduced copies come from reduced decodes.
        operation = std::make_shared<platform::Operation>([reader, failed](platform::Operation &) {
            *failed = !reader.prepare();
        });
    }
    // The weak pointer lets the picture be released during a decode, and the generation guards
    // against a different image: a preparation begun at generation 3 is dropped if a load has made
    // it 4. `done` runs in either case, so a waiting window is told. The picture must be owned by
    // a shared pointer, or the weak pointer is empty and the result is lost.
    operation->setCompletion([weak = weak_from_this(), generation = m_loadGeneration, made, failed, done = std::move(done)] {
        if (const std::shared_ptr<TLImage> image = weak.lock(); image && image->m_loadGeneration == generation) {
            image->keepReduced(*made);
            if (*failed)
                image->m_preparationFailed = true;
            // Either decode read all of the picture's data: it proved the pixels or found them
            // damaged.
            if (image->m_pixelsUnchecked) {
                image->m_pixelsUnchecked = false;
                image->m_pixelCheckFailed = *failed;
            }
        }
        if (done)
            done();
    });
    return operation;
}

void TLImage::setValue(const QVariant &value, const QString &filterName, const QString &property)
{
    if (!m_filter)
        m_filter = std::make_shared<TLImageFilter>();
    m_filter->setValue(value, filterName, property);
}

// The filter runs anew on each call over the kept unfiltered bitmap, so moving an adjustment costs
// no new decode or turn. The scale is 1 because the bitmap has the image's full size.
Bitmap TLImage::cachedImageWithTransform(const AffineTransform &transform)
{
    const Bitmap transformed = unfilteredImageWithTransform(transform);
    return m_filter && m_filter->isFiltered() && !transformed.isNull() ? applyFilter(*m_filter, transformed, 1.0) : transformed;
}

Bitmap TLImage::unfilteredImageWithTransform(const AffineTransform &transform)
{
    // One turned copy is kept, for the transform used last; asking for another replaces it.
    if (!m_cachedImage.isNull() && m_cachedTransform == transform)
        return m_cachedImage;
    const Bitmap whole = cachedCGImage();
    // Nothing to turn: a second copy of the same pixels would only cost memory.
    if (whole.isNull() || transform == AffineTransform())
        return whole;
    const Rect extent = boundingBox(Rect(0, 0, whole.width(), whole.height()), transform);
    platform::BitmapRenderRequest request;
    request.width = int(std::lround(extent.size.width));
    request.height = int(std::lround(extent.size.height));
    // The translation moves the turned picture to start at zero. A 100 x 50 image turned a quarter
    // lies at x from -50 to 0, so it is shifted by 50; without that it would land outside the
    // bitmap.
    request.transform = transform.followedBy(AffineTransform::translation(-extent.minX(), -extent.minY()));
    request.model = whole.model();
    request.alpha = whole.hasAlpha();
    QString message;
    const Bitmap transformed = platform::renderBitmap(whole, request, &message);
    if (transformed.isNull()) {
        logFailure("-[TLImage cachedImageWithTransform:]", message);
        return {};
    }
    m_cachedImage = transformed;
    m_cachedTransform = transform;
    return transformed;
}

void TLImage::drawInRect(Rect destination, Rect source, platform::GraphicsContext *context)
{
    if (!context || destination.isEmpty() || source.isEmpty())
        return;
    // A painter that scales down (a window's coarse picture of the whole image) gets a bitmap
    // of its own pixels: rendering at the destination's points would turn a picture of
    // hundreds of megapixels into a full-size bitmap only to shrink it on the screen.
    const QImage image = imageToDraw(pixelRectIn(destination, *context).size, source);
    if (!image.isNull())
        context->drawImage(destination, image, Rect(0, 0, image.width(), image.height()));
}

QImage TLImage::imageToDraw(Size pixels, Rect source)
{
    if (source.isEmpty())
        return {};
    // Callers measure the source rectangle within the crop, while render() wants image
    // coordinates. With a crop at (100, 50), a source at (0, 0) becomes (100, 50).
    if (isCropped()) {
        source.origin.x += m_cropRect.minX();
        source.origin.y += m_cropRect.minY();
    }
    return render(pixels, AffineTransform(), source, {}, true, FillClear, 0, m_filter.get()).toImage();
}

bool TLImage::drawReadsRegions(Rect destination, Rect source) const
{
    // True once the full decode is ready and a draw at this scale would read from it, not from a
    // cached or reduced copy. Before the decode is ready the answer is no, and drawWouldWait() is
    // the question to ask.
    if (destination.isEmpty() || source.isEmpty() || !m_regions.isPrepared())
        return false;
    const double reduction =
        std::max(destination.size.width / source.size.width, destination.size.height / source.size.height);
    return pixelsFor(reduction) == Pixels::Regions;
}

Rect TLImage::pixelRectIn(Rect destination, const platform::GraphicsContext &context)
{
    const double scale = context.pixelsPerPoint();
    // Sizes are rounded up so that the bitmap is not coarser than the screen, and are at least one
    // pixel: 100.4 points at 1.5 pixels a point make 150.6, so 151. The origin of the result stays
    // in points.
    const auto pixels = [scale](double points) { return std::max(1.0, std::ceil(points * scale - 1e-6)); };
    return Rect(destination.origin, Size{pixels(destination.size.width), pixels(destination.size.height)});
}

void TLImage::drawInRect(Rect destination, const AffineTransform &transform, platform::GraphicsContext *context)
{
    if (!context || destination.isEmpty())
        return;
    // The bitmap gets one pixel for a point here, whatever the scale of the context; the other
    // drawInRect() asks for the context's pixels.
    const Bitmap bitmap = render(destination.size, transform, m_cropRect, {}, true, FillClear, 0, m_filter.get());
    if (!bitmap.isNull())
        context->drawImage(destination, bitmap.toImage(), Rect(0, 0, bitmap.width(), bitmap.height()));
}

Bitmap TLImage::copyCGImageWithSize(Size size, const AffineTransform &transform, Rect cropRect,
                                    const platform::ColorSpace &colorSpace, bool alpha, qint32 fill, qint32 allowTypes)
{
    return render(size, transform, cropRect, colorSpace, alpha, fill, allowTypes, m_filter.get());
}

// The crop is in image coordinates, before the transform. Its transformed bounding box is
// stretched to fill `size`, so a size of other proportions distorts the picture. The filter is a
// parameter because thumbnails are drawn with one of the caller's choosing; null means none.
Bitmap TLImage::render(Size size, const AffineTransform &transform, Rect cropRect, const platform::ColorSpace &colorSpace,
                       bool alpha, qint32 fill, qint32 allowTypes, const TLImageFilter *filter)
{
    // Infinite, undefined and negative sizes become zero and are refused below. Fractions are cut
    // off: 640.9 gives 640 pixels.
    const double width = std::isfinite(size.width) && size.width > 0 ? std::trunc(size.width) : 0;
    const double height = std::isfinite(size.height) && size.height > 0 ? std::trunc(size.height) : 0;
    const QString model = m_metadata.value(ImageProperties::colorModel).toString();
    const bool eightBits = m_metadata.value(ImageProperties::depth, 8).toLongLong() == 8;

    platform::BitmapRenderRequest request;
    request.model = platform::ColorSpace::Model::RGB;
    request.alpha = alpha;
    // The picture keeps its own colour model when the caller allows it and the bitmap can carry
    // it. CMYK with 16 bits or with alpha, and gray that is indexed or has alpha, are rendered as
    // RGB.
    if ((allowTypes & TLAllowCMYKColorSpace) && model == ImageProperties::colorModelCMYK && eightBits && !m_hasAlpha) {
        request.model = platform::ColorSpace::Model::CMYK;
        request.alpha = false;
    } else if ((allowTypes & TLAllowGrayColorSpace) && model == ImageProperties::colorModelGray && !m_hasAlpha
               && !m_isIndexed) {
        request.model = platform::ColorSpace::Model::Gray;
        request.alpha = false;
    }
    request.background = fill == FillWhite ? platform::BitmapRenderRequest::Background::White
        : fill == FillZero                 ? platform::BitmapRenderRequest::Background::Black
                                           : platform::BitmapRenderRequest::Background::Clear;

    const platform::ColorSpace space = colorSpace.isNull()
        ? GetColorSpaceForImage(formatOf(m_metadata, m_cachedCGImage.iccProfile()), m_isIndexed, allowTypes)
        : colorSpace;
    if (space.isNull()) {
        logFailure(renderMethod, QStringLiteral("Unable to obtain color space."));
        return {};
    }
    const Rect whole(0, 0, m_naturalSize.width, m_naturalSize.height);
    const Rect sourceRect = boundingBox(cropRect.isEmpty() ? whole : cropRect, transform);
    if (width < 1 || height < 1 || whole.isEmpty() || sourceRect.isEmpty()) {
        logFailure(renderMethod, QStringLiteral("Unable to create bitmap context."));
        return {};
    }
    // Converting a double beyond the range of int is undefined, so the size is limited first.
    request.width = int(std::min(width, double(std::numeric_limits<int>::max())));
    request.height = int(std::min(height, double(std::numeric_limits<int>::max())));
    // Transformed space to the bitmap: the source rectangle fills it.
    const AffineTransform toBitmap = AffineTransform::translation(-sourceRect.minX(), -sourceRect.minY())
                                         .followedBy(AffineTransform::scale(width / sourceRect.size.width,
                                                                            height / sourceRect.size.height));
    // For a 400 x 200 image turned a quarter, the box runs from -200 to 0 across and 0 to 400 up.
    // Into a bitmap of 100 x 200 that means a shift by 200 and then a scale of 0.5. The shift has
    // to come first, since it is measured in unscaled units.
    const AffineTransform imageToBitmap = transform.followedBy(toBitmap);
    // The square root of the ratio of areas gives one factor even when the two sides scale
    // differently: 100 x 200 out of 200 x 400 is a quarter of the area, so 0.5.
    const double filterScale = std::sqrt(width * height / (sourceRect.size.width * sourceRect.size.height));
    if (filter && filter->isFiltered())
        request.effect = [filter, filterScale](const Bitmap &mapped) { return applyFilter(*filter, mapped, filterScale); };

    // Only the pixels that land in the bitmap are decoded, reduced when the bitmap is smaller.
    const double reduction = reductionOf(imageToBitmap);
    QString message;
    AffineTransform sourceToImage;
    const Bitmap source = sourcePixels(reduction, neededPixels(imageToBitmap, request.width, request.height, m_naturalSize),
                                       &sourceToImage, &message);
    // The steps run from the decoded pixels to the image and then to the bitmap. In a copy reduced
    // to a tenth, pixel 600 is image pixel 6000, which a bitmap at a tenth of the size shows at
    // 600 again.
    const AffineTransform sourceToBitmap = sourceToImage.followedBy(imageToBitmap);
    if (source.isNull()) {
        logFailure(renderMethod, message.isEmpty() ? QStringLiteral("Unable to decode the image.") : message);
        return {};
    }
    request.transform = sourceToBitmap;
    const Bitmap bitmap = platform::renderBitmap(source, request, &message);
    if (bitmap.isNull())
        logFailure(renderMethod, QStringLiteral("Unable to create image from bitmap context."));
    return bitmap;
}

Bitmap TLImage::copyCGImageForScreen(const platform::Screen *screen, Size size, const AffineTransform &transform,
                                     Rect cropRect)
{
    if (screen) {
        // A square of the screen's longer side in device pixels leaves room for a picture of
        // either orientation: 1920 x 1080 at a scale of 2 gives 3840 on both sides. Without a
        // screen the size is used as given.
        const double side = std::max(screen->frame().size.width, screen->frame().size.height) * screen->backingScaleFactor();
        size = ScaleSizeUp(size, Size{side, side});
    }
    return copyCGImageWithSize(size, transform, cropRect, {}, true, FillZero, 0);
}

QImage TLImage::NSImageWithSize(Size size, const AffineTransform &transform, Rect cropRect)
{
    // Rounding comes first because render() cuts fractions off, and 99.6 would become 99 pixels.
    return copyCGImageWithSize(RoundSize(size), transform, cropRect, {}, true, FillClear, 0).toImage();
}

// Both ways of saving, dataWithType() and sourceWrite(), get their options here, so a file carries
// the same metadata and settings by either. `alpha` goes in as the caller's wish and may come back
// false; the other two pointers are results.
platform::ImageDestination TLImage::destinationFor(const QString &type, qint32 compression, float quality,
                                                   bool metadata, const QString &comment, bool *alpha,
                                                   qint32 *allowTypes, qint32 *fill) const
{
    QVariantMap properties;
    // A nested dictionary comes out of its QVariant as a copy, so it has to be put back after the
    // change. Editing a missing one creates it, which is why the removals below first ask whether
    // it exists.
    const auto edit = [&properties](const QString &dictionary, const auto &change) {
        QVariantMap values = properties.value(dictionary).toMap();
        change(values);
        properties.insert(dictionary, values);
    };
    if (metadata) {
        properties = m_metadata;
        // The pixels are written as they are turned now; an orientation would turn them again.
        properties.remove(ImageProperties::orientation);
        if (properties.contains(ImageProperties::tiffDictionary))
            edit(ImageProperties::tiffDictionary, [](QVariantMap &tiff) { tiff.remove(QStringLiteral("Orientation")); });
        if (properties.contains(ImageProperties::iptcDictionary))
            edit(ImageProperties::iptcDictionary, [](QVariantMap &iptc) { iptc.remove(QStringLiteral("ImageOrientation")); });
    }
    // A null comment leaves the picture's own in place, while an empty one overwrites it. It is
    // written even when the other metadata is left out.
    if (!comment.isNull())
        edit(ImageProperties::exifDictionary, [&comment](QVariantMap &exif) { exif.insert(QStringLiteral("UserComment"), comment); });
    if (metadata)
        edit(ImageProperties::tiffDictionary, [](QVariantMap &tiff) { tiff.insert(QStringLiteral("Software"), softwareString()); });

    platform::ImageDestination destination(type);
    const bool jpeg = type == QLatin1String("public.jpeg");
    const bool tiff = type == QLatin1String("public.tiff") || type == QLatin1String("com.adobe.photoshop-image");
    // `compression` has two meanings: for these types 1 asks for a progressive file, for the TIFF
    // branch it is a compression code.
    if (jpeg || type == QLatin1String("public.jpeg-2000")) {
        destination.setProgressive(compression == 1);
        destination.setQuality(quality);
    }
    if (tiff) {
        // A code other than LZW and PackBits falls back to none. The same code goes into the
        // metadata, where the source's own compression tag would otherwise describe the new file.
        const qint32 code = compression == platform::ImageDestination::TiffLZW || compression == platform::ImageDestination::TiffPackBits
            ? compression
            : platform::ImageDestination::TiffNone;
        destination.setCompression(code);
        edit(ImageProperties::tiffDictionary, [code](QVariantMap &values) { values.insert(QStringLiteral("Compression"), qint64(code)); });
    }
    // Comes after the last edit, so that the properties handed over are complete.
    destination.setProperties(properties);

    *allowTypes = TLAllowGrayColorSpace;
    // Settled before the fill is chosen, which depends on it: a PNG with alpha gets a clear
    // background, and one without gets white, as a JPEG does.
    if (jpeg || type == QLatin1String("com.adobe.pdf"))
        *alpha = false;
    if (jpeg || type == QLatin1String("public.png") || type == QLatin1String("com.compuserve.gif")
        || type == QLatin1String("public.jpeg-2000"))
        *allowTypes = 0;
    else if (tiff)
        *allowTypes = TLAllowCMYKColorSpace | TLAllowGrayColorSpace;
    *fill = jpeg || type == QLatin1String("com.adobe.pdf") || !*alpha ? FillWhite : FillClear;
    return destination;
}

QByteArray TLImage::dataWithType(const QString &type, Size size, const AffineTransform &transform, qint32 compression,
                                 float quality, bool alpha, bool metadata, const QString &comment)
{
    qint32 allowTypes = 0;
    qint32 fill = FillClear;
    // Has to run before the render, which uses the alpha, colour models and fill it decides.
    const platform::ImageDestination destination =
        destinationFor(type, compression, quality, metadata, comment, &alpha, &allowTypes, &fill);
    const Bitmap bitmap = render(RoundSize(size), transform, RoundRect(m_cropRect), {}, alpha, fill, allowTypes, m_filter.get());
    if (bitmap.isNull())
        return {};
    platform::Error error;
    const QByteArray data = destination.data(bitmap, &error);
    if (data.isEmpty())
        qCDebug(lcImageModel) << "Encoding failed:" << error.localizedDescription();
    return data;
}

TLImage::SourceWrite TLImage::sourceWrite(const QString &type, Size size, const AffineTransform &transform,
                                          qint32 compression, float quality, bool alpha, bool metadata,
                                          const QString &comment) const
{
    // A picture that renders in moments is written as it always was; adjustments are ours,
    // not libvips' operations.
    const bool large = m_naturalSize.width * m_naturalSize.height > double(promptPixels());
    // An empty function means this way is not open, and the caller has to render and encode
    // instead.
    if (!large || m_source.isNull() || (m_filter && m_filter->isFiltered())
        || !platform::ImageDestination::canWriteEdited(type, transform))
        return {};
    qint32 allowTypes = 0;
    qint32 fill = FillClear;
    const platform::ImageDestination destination =
        destinationFor(type, compression, quality, metadata, comment, &alpha, &allowTypes, &fill);
    platform::ImageDestination::SourceEdit edit;
    // An empty rectangle stands for the whole picture, as it does in render().
    edit.crop = isCropped() ? RoundRect(m_cropRect) : Rect();
    edit.transform = transform;
    const Size rounded = RoundSize(size);
    edit.size = QSize(int(rounded.width), int(rounded.height));
    // A picture without alpha of its own is written without it, even when the caller allows it.
    edit.alpha = alpha && m_hasAlpha;
    // Captures the source and the settings but not the TLImage, so the write can run after the
    // picture has been released or shows another image.
    return [destination, source = m_source, index = m_sourceIndex, edit](const QString &path,
                                                                          const std::function<bool(double)> &shouldContinue,
                                                                          platform::Error *error) {
        return destination.writeEdited(path, source, index, edit, shouldContinue, error);
    };
}

bool TLImage::writeToURL(const QString &path, const QString &type, Size size, const AffineTransform &transform,
                         qint32 compression, float quality, bool alpha, bool metadata, const QString &comment)
{
    if (path.isEmpty())
        return false;
    const QByteArray data = dataWithType(type, size, transform, compression, quality, alpha, metadata, comment);
    if (data.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(). An error or a short
    // write ends the chain before that, and a file already at the path stays as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QByteArray TLImage::thumbnailJPEGDataWithSize(Size size, const AffineTransform &transform, const TLImageFilter *filter,
                                              float quality)
{
    // Uses the filter passed in, not the picture's own. White shows behind transparent parts,
    // since a JPEG holds no alpha.
    const Bitmap bitmap = render(RoundSize(size), transform, m_cropRect, {}, true, FillWhite, 0, filter);
    if (bitmap.isNull())
        return {};
    platform::ImageDestination destination(QStringLiteral("public.jpeg"));
    destination.setQuality(quality);
    return destination.data(bitmap);
}
