/*
 * Turns a request map into its reply by rendering image items itself and handing movie items to a
 * member function that only some tasks hold. processRequest passes each item to thumbnailForItem,
 * which builds a key from the file's identity and the options, and asks the shared result cache
 * before decoding. The renderers build a result step by step and return early with what they have,
 * so metadata can come back without a thumbnail. An empty result leaves the item unchanged. Apart
 * from that cache, a task keeps no state that a request changes, so requests may overlap.
 */
#include "Pinwheel/TLThumbnailTask.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Files/FileFacts.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Images/BitmapRender.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>

#include <cmath>


using platform::Bitmap;
using platform::Rect;
using platform::Size;

namespace {

using Options = TLThumbnailTask::Options;

// The size must already be whole and at least 1 by 1, because the casts cut off fractions. Each
// axis gets its own factor, so a side that was rounded still fills the target: 200 by 133 drawn to
// 256 by 170 scales by 1.28 and about 1.278.
Bitmap scaledBitmap(const Bitmap &bitmap, Size size)
{
    platform::BitmapRenderRequest request;
    request.width = int(size.width);
    request.height = int(size.height);
    request.transform = platform::AffineTransform::scale(size.width / bitmap.width(), size.height / bitmap.height());
    request.alpha = bitmap.hasAlpha();
    request.background = platform::BitmapRenderRequest::Background::White;
    return platform::renderBitmap(bitmap, request);
}

} // namespace

// A missing or non-numeric value reads as 0. For the size that means no thumbnail, since
// sizeAllowed() starts at 1; for the quality it is the bottom of the range.
TLThumbnailTask::Options::Options(const QVariantMap &options)
    : size(options.value(TLPinwheel::sizeKey).toInt()), quality(options.value(TLPinwheel::qualityKey).toDouble())
{
}

QString TLThumbnailTask::regularFilePath(const QVariantMap &item)
{
    // The type is checked first because toString() would also turn other types, such as a byte
    // array, into text.
    const QVariant value = item.value(TLPinwheel::pathKey);
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString path = value.toString();
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    const std::optional<platform::FileFacts> facts = platform::FileFacts::atPath(path);
    return facts && facts->isRegularFile ? path : QString();
}

void TLThumbnailTask::insertThumbnail(QVariantMap *result, const Bitmap &bitmap, double quality)
{
    platform::ImageDestination destination(QStringLiteral("public.jpeg"));
    // std::clamp passes NaN through, so a quality that is not finite becomes 0 before the range is
    // applied: 1.7 gives 1, infinity gives 0.
    destination.setQuality(std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.0);
    const QByteArray data = destination.data(bitmap);
    if (!data.isEmpty())
        result->insert(TLPinwheel::thumbnailDataKey, data);
}

const TLThumbnailTask &TLThumbnailTask::defaultInstance()
{
    static const TLThumbnailTask task(false);
    return task;
}

platform::ServiceMain::Scheduling TLThumbnailTask::scheduling() const
{
    // The same flag makes processRequest loop over its items, so the serialized service has
    // neither two requests nor two files under way at once.
    return m_serialized ? platform::ServiceMain::Scheduling::Serial : platform::ServiceMain::Scheduling::Parallel;
}

QVariantMap TLThumbnailTask::processRequest(const QVariantMap &request, const std::function<void(int done)> &itemDone) const
{
    QVariantMap reply = request;
    const QVariantMap options = request.value(TLPinwheel::optionsKey).toMap();
    const QVariantList items = request.value(TLPinwheel::itemsKey).toList();
    std::atomic<int> done = 0;
    // May run on several pool threads at once, so it touches only its own copy of the item and the
    // atomic count. itemDone must bear concurrent calls, and its counts may arrive out of order.
    // Capturing locals by reference holds because blockingMapped returns only after the last item.
    const auto render = [&](const QVariant &value) {
        QVariantMap item = value.toMap();
        // Result keys replace keys of the same name in the item; the requester's other keys stay.
        item.insert(thumbnailForItem(item, options));
        if (itemDone)
            itemDone(++done);
        return QVariant(item);
    };
    // The parallel service renders a batch's files side by side on the machine's cores (the
    // client keeps only a few batches in flight); the serialized one, one file at a time.
    // Either way the results keep the request's order.
    QVariantList results;
    if (m_serialized || items.size() < 2) {
        for (const QVariant &item : items)
            results.append(render(item));
    } else {
        results = QtConcurrent::blockingMapped<QVariantList>(items, render);
    }
    reply.insert(TLPinwheel::itemsKey, results);
    return reply;
}

// Whatever changes a rendering must be part of this key, or one request would get another's
// result. Seventeen digits keep different qualities apart: 0.8 is written as 0.80000000000000004.
QString TLThumbnailTask::renderedFileKey(const QVariantMap &item, const QVariantMap &options)
{
    const QVariant value = item.value(TLPinwheel::pathKey);
    if (value.typeId() != QMetaType::QString || !value.toString().startsWith(QLatin1Char('/')))
        return {};
    const QString path = value.toString();
    const std::optional<platform::FileFacts> facts = platform::FileFacts::atPath(path);
    if (!facts || !facts->isRegularFile)
        return {};
    const Options settings(options);
    // A movie's duration goes by the extension, so two names of one file may differ in it.
    return QStringList{QString::number(facts->device), QString::number(facts->inode), QString::number(facts->size),
                       QString::number(facts->modificationDate.toMSecsSinceEpoch()),
                       item.value(TLPinwheel::isMovieKey).toBool() ? QStringLiteral("movie") : QStringLiteral("image"),
                       QString::number(settings.size), QString::number(settings.quality, 'g', 17),
                       QFileInfo(path).suffix().toLower(), item.value(TLPinwheel::cropRectKey).toString()}
        .join(QLatin1Char('\n'));
}

QVariantMap TLThumbnailTask::thumbnailForItem(const QVariantMap &item, const QVariantMap &options) const
{
    const bool movie = item.value(TLPinwheel::isMovieKey).toBool();
    if (movie && !m_movies)
        return {};
    const auto render = [&] { return movie ? (this->*m_movies)(item, options) : thumbnailForImageItem(item, options); };
    const QString key = renderedFileKey(item, options);
    // An item without a key skips the cache, where all such items would otherwise share one entry.
    return key.isNull() ? render() : m_rendered->resultFor(key, render);
}

QVariantMap TLThumbnailTask::thumbnailForImageItem(const QVariantMap &item, const QVariantMap &options) const
{
    const Options settings(options);
    const QString path = regularFilePath(item);
    if (path.isNull())
        return {};
    const platform::ImageSource source = platform::ImageSource::fromFile(path);
    if (source.isNull())
        return {};

    // From here on the result may hold metadata alone. Being non-empty, it is kept by the cache,
    // while the empty results above are tried again next time.
    QVariantMap result;
    const QVariantMap properties = source.properties(0);
    const qint64 width = properties.value(platform::ImageProperties::pixelWidth).toLongLong();
    const qint64 height = properties.value(platform::ImageProperties::pixelHeight).toLongLong();
    if (!properties.isEmpty()) {
        result.insert(TLPinwheel::metadataKey, properties);
        result.insert(TLPinwheel::dimensionsKey, platform::stringFromSize(Size{double(width), double(height)}));
    }
    if (!settings.sizeAllowed())
        return result;

    // The crop, clipped to the image; one that misses the image entirely is no crop.
    Rect crop = platform::rectFromString(item.value(TLPinwheel::cropRectKey).toString());
    // For an image 400 wide, a crop from x 350 with width 100 keeps 50. Without properties the
    // image counts as 0 by 0, so no crop applies.
    crop = crop.intersection(Rect{0, 0, double(width), double(height)});
    const bool cropping = crop.size.width >= 1 && crop.size.height >= 1;

    Bitmap thumbnail = cropping ? source.croppedImage(0, crop, settings.size) : source.thumbnail(0, settings.size, false);
    if (thumbnail.isNull())
        return result;
    // One side equal to the size is enough: for 256, a bitmap of 256 by 192 stays, while one of
    // 200 by 150 is scaled.
    if (thumbnail.width() != settings.size && thumbnail.height() != settings.size) {
        const Size fitted = RoundSize(ScaleSizeUp(Size{double(thumbnail.width()), double(thumbnail.height())},
                                                  Size{double(settings.size), double(settings.size)}));
        // A very narrow picture can have a side that rounds to 0, which no bitmap can have; it
        // keeps its decoded size.
        if (fitted.width >= 1 && fitted.height >= 1) {
            const Bitmap scaled = scaledBitmap(thumbnail, fitted);
            if (!scaled.isNull())
                thumbnail = scaled;
        }
    }
    insertThumbnail(&result, thumbnail, settings.quality);
    return result;
}
