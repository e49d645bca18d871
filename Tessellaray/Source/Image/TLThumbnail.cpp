/*
 * Turns a picture's encoded bytes, transform and filter into what a grid cell shows. With nothing
 * to apply, the source bytes are themselves the answer; otherwise a JPEG is rendered through
 * TLImage and kept until noteThumbnailChanged() drops it. New data, turns, flips and filters all
 * end in that call. The bytes to show are then decoded through a cache that the thumbnails share,
 * under a lock separate from the one each thumbnail has for its prerendered data.
 */
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"

#include <QCache>
#include <QImage>
#include <QMutexLocker>

const QString TLThumbnailChanged = QStringLiteral("TLThumbnailChanged");

namespace {

// Thumbnails rendered here have a fixed quality, whatever the service's JPEGs use.
constexpr float renderedQuality = 0.75f;

// Empty bytes give an empty bitmap. That is also how a rendering that failed, kept as empty data,
// comes out as no picture.
platform::Bitmap decode(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return platform::ImageSource::fromData(data).image(0);
}

// Decoded pictures by the bytes they came from. Grids show thousands of thumbnails and make a
// cell again for every item that scrolls into view: with this, a picture is decoded once while
// it stays among the recently shown, however often its cell is remade, and cells that show the
// same bytes share one copy. Kept in the formats the screen draws without converting.
constexpr qsizetype decodedPictureBudget = 64 * 1024 * 1024;

QMutex &decodedPicturesLock()
{
    static QMutex lock;
    return lock;
}

QCache<QByteArray, QImage> &decodedPictures()
{
    static QCache<QByteArray, QImage> pictures(decodedPictureBudget);
    return pictures;
}

QImage keptPicture(const QByteArray &data)
{
    QMutexLocker locker(&decodedPicturesLock());
    // The copy shares its pixels with the cached image, so it stays valid when a later insert on
    // another thread evicts the cache's own object.
    const QImage *kept = decodedPictures().object(data);
    return kept ? *kept : QImage();
}

QImage decodedPicture(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    if (QImage kept = keptPicture(data); !kept.isNull())
        return kept;
    // Decoding runs outside the lock, so a slow picture does not hold up other threads. Two
    // threads may decode the same bytes at once; the later insert then replaces the earlier entry.
    QImage picture = decode(data).toImage();
    if (picture.format() == QImage::Format_RGB888)
        picture.convertTo(QImage::Format_RGB32);
    else if (picture.format() == QImage::Format_RGBA8888)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Costs are counted in bytes. A picture above a quarter of the budget, 16 MB, is returned
    // without being kept, since it would push out many small ones: 2400 by 1800 at 4 bytes a pixel
    // is 17,280,000 bytes and stays out.
    if (picture.isNull() || picture.sizeInBytes() > decodedPictureBudget / 4)
        return picture;
    QMutexLocker locker(&decodedPicturesLock());
    // The key keeps the encoded bytes alive too.
    decodedPictures().insert(data, new QImage(picture), picture.sizeInBytes() + data.size());
    return picture;
}

} // namespace

TLThumbnail::TLThumbnail(const QByteArray &data) : m_sourceData(data) {}

TLThumbnail::~TLThumbnail() = default;

std::unique_ptr<TLThumbnail> TLThumbnail::copy()
{
    // Copies the bytes themselves, not just a reference to them. The decoded-picture cache
    // compares keys by content, so the copy still finds a picture cached for the original.
    auto result = std::make_unique<TLThumbnail>(QByteArray(m_sourceData.constData(), m_sourceData.size()));
    result->m_transform = m_transform;
    result->m_size = m_size;
    // Calling image() rather than filter() makes this thumbnail's picture if it is not there yet.
    const std::shared_ptr<TLImage> picture = image();
    if (picture && picture->filter())
        result->setFilter(picture->filter().get(), picture->filter()->scaleFactor());
    return result;
}

std::shared_ptr<TLImage> TLThumbnail::image()
{
    // A failed decode leaves m_image null, so the next call tries again.
    if (!m_image && !m_sourceData.isEmpty())
        m_image = TLImage::imageWithData(m_sourceData, true);
    return m_image;
}

void TLThumbnail::setSourceData(const QByteArray &data)
{
    m_sourceData = data;
    // The filter lives on the picture and goes with it; the transform stays and applies to the new
    // data.
    m_image.reset();
    m_size = platform::Size();
    noteThumbnailChanged();
}

void TLThumbnail::setTransform(const TLTransform &transform)
{
    m_transform = transform;
    noteThumbnailChanged();
}

QByteArray TLThumbnail::prerenderedThumbnailData() const
{
    QMutexLocker locker(&m_prerenderedLock);
    return m_prerenderedThumbnailData;
}

void TLThumbnail::setPrerenderedThumbnailData(const QByteArray &data)
{
    QMutexLocker locker(&m_prerenderedLock);
    m_prerenderedThumbnailData = data;
}

platform::Size TLThumbnail::size()
{
    // Tries the cheapest source first: the held picture, then the decoded cache, then the header.
    // m_size stays unturned and only the result is exchanged: 4000 by 3000 turned by 90 degrees
    // returns 3000 by 4000. If nothing gives a size it remains zero, and the next call looks
    // again.
    if (m_size.width == 0 && m_size.height == 0) {
        if (m_image) {
            m_size = m_image->naturalSize();
        } else if (const QImage shown = keptPicture(m_sourceData); !shown.isNull()) {
            // Decoded already: its pixels are the data's, unturned.
            m_size = platform::Size{double(shown.width()), double(shown.height())};
        } else if (!m_sourceData.isEmpty()) {
            // The header tells, whatever the format: movie frames come as PNG.
            const QVariantMap properties = platform::ImageSource::fromData(m_sourceData).properties(0);
            m_size = platform::Size{double(properties.value(platform::ImageProperties::pixelWidth).toLongLong()),
                                    double(properties.value(platform::ImageProperties::pixelHeight).toLongLong())};
        }
    }
    return sideways() ? platform::Size{m_size.height, m_size.width} : m_size;
}

std::shared_ptr<TLImageFilter> TLThumbnail::filter() const
{
    return m_image ? m_image->filter() : nullptr;
}

bool TLThumbnail::needsRendering() const
{
    if (m_transform.transformed())
        return true;
    // Asks filter(), not image(), so a thumbnail never decoded and not turned is shown without
    // making a TLImage.
    const std::shared_ptr<TLImageFilter> current = filter();
    return current && current->isFiltered();
}

QByteArray TLThumbnail::dataToShow()
{
    if (!needsRendering())
        return m_sourceData;
    const QByteArray prerendered = prerenderedThumbnailData();
    // Null means not rendered yet, empty means tried in vain. Testing for empty here would repeat
    // a failed rendering at every request.
    if (!prerendered.isNull())
        return prerendered;
    QByteArray rendered;
    if (const std::shared_ptr<TLImage> picture = image()) {
        const platform::AffineTransform transform = m_transform.affineTransformWithSize(picture->naturalSize(), picture->dpi());
        // size() already has its sides exchanged for a quarter turn, so it matches the turned
        // picture, while the transform is built from the natural size.
        rendered = picture->thumbnailJPEGDataWithSize(size(), transform, filter().get(), renderedQuality);
    }
    // A picture that does not load or render is remembered as tried (empty, not null) until
    // the next change.
    if (rendered.isNull())
        rendered = QByteArray("");
    // Stored directly, because noteThumbnailChanged() would drop the rendering again and announce
    // a change that did not happen.
    setPrerenderedThumbnailData(rendered);
    return rendered;
}

QImage TLThumbnail::NSImageRepresentation()
{
    return decodedPicture(dataToShow());
}

platform::Bitmap TLThumbnail::copyCGImage()
{
    // Bypasses the decoded-picture cache: each call decodes the bytes again.
    return decode(dataToShow());
}

void TLThumbnail::drawInRect(platform::Rect rect, platform::GraphicsContext *context)
{
    const std::shared_ptr<TLImage> picture = image();
    if (picture)
        picture->drawInRect(rect, m_transform.affineTransformWithSize(picture->naturalSize(), picture->dpi()), context);
}

void TLThumbnail::rotateLeft()
{
    m_transform.rotateBy(-90);
    noteThumbnailChanged();
}

void TLThumbnail::rotateRight()
{
    m_transform.rotateBy(90);
    noteThumbnailChanged();
}

void TLThumbnail::flipHorizontal()
{
    toggleFlip(true);
}

void TLThumbnail::flipVertical()
{
    toggleFlip(false);
}

// Unturned, flipHorizontal() toggles the horizontal flag. After a quarter turn true equals
// sideways(), so it toggles the vertical flag, and flipVertical() the horizontal one.
void TLThumbnail::toggleFlip(bool horizontal)
{
    // A quarter turn exchanges the picture's axes on screen.
    if (horizontal != m_transform.sideways())
        m_transform.setFlippedHorizontal(!m_transform.flippedHorizontal());
    else
        m_transform.setFlippedVertical(!m_transform.flippedVertical());
    noteThumbnailChanged();
}

TLTransform TLThumbnail::removeTransformations()
{
    const TLTransform former = m_transform.removeTransformations();
    noteThumbnailChanged();
    return former;
}

void TLThumbnail::setFilter(const TLImageFilter *newFilter, float scaleFactor)
{
    // Stays null for a filter that changes nothing, which thus counts as removing it. Otherwise
    // the thumbnail gets its own object, so the scale factor set here does not reach the caller's
    // filter; copy() relies on this.
    std::shared_ptr<TLImageFilter> kept;
    if (newFilter && newFilter->isFiltered()) {
        kept = std::make_shared<TLImageFilter>(newFilter->copy());
        kept->setScaleFactor(scaleFactor);
    }
    if (kept || hasImage()) {
        if (const std::shared_ptr<TLImage> picture = image())
            picture->setFilter(kept);
    }
    noteThumbnailChanged();
}

void TLThumbnail::setValue(const QVariant &value, const QString &filterName, const QString &property, float scaleFactor)
{
    if (const std::shared_ptr<TLImage> picture = image()) {
        picture->setValue(value, filterName, property);
        picture->filter()->setScaleFactor(scaleFactor);
    }
    noteThumbnailChanged();
}

void TLThumbnail::noteThumbnailChanged()
{
    // Dropped before the post, so that a listener asking for the picture in response gets a new
    // rendering, not the old one.
    setPrerenderedThumbnailData({});
    platform::NotificationCenter::defaultCenter()->post(TLThumbnailChanged, this);
}
