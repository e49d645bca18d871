// The movie half of the thumbnail task, in a source of its own: only the services that render
// movies link it, and with it the movie decoders.

#include "Pinwheel/TLThumbnailTask.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Movies/MovieAsset.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"

#include <QFileInfo>

using platform::Bitmap;
using platform::Size;

namespace {

// Goes by the extension alone, in any letter case: "Clip.WMV" counts. The extension is therefore
// part of the key under which results are kept.
bool hasNoDuration(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("wmv") || extension == QLatin1String("asf") ||
           extension == QLatin1String("asx");
}

} // namespace

TLThumbnailTask TLThumbnailTask::withMovies(bool serialized)
{
    return TLThumbnailTask(serialized, &TLThumbnailTask::thumbnailForMovieItem);
}

const TLThumbnailTask &TLThumbnailTask::serializedInstance()
{
    static const TLThumbnailTask task = withMovies(true);
    return task;
}

// Fills the result from what is cheapest to lack to what needs a decoded frame: metadata and
// duration, then dimensions, then the thumbnail. Each early return keeps what was gathered so far.
QVariantMap TLThumbnailTask::thumbnailForMovieItem(const QVariantMap &item, const QVariantMap &options) const
{
    const Options settings(options);
    const QString path = regularFilePath(item);
    if (path.isNull())
        return {};
    const platform::MovieAsset movie = platform::MovieAsset::open(path);
    if (movie.isNull())
        return {};

    QVariantMap result;
    const QVariantMap metadata = TLMovie::metadata(movie);
    if (!metadata.isEmpty())
        result.insert(TLPinwheel::metadataKey, metadata);
    if (!hasNoDuration(path))
        result.insert(TLPinwheel::durationKey, TLString::stringWithMovieTime(movie.duration(), 0));
    // A file with sound only, or without a usable size, stops here with its metadata and duration.
    // Past this point both sides are positive, as fitting them to a square needs.
    const Size natural = TLMovie::size(movie);
    if (!movie.hasVideo() || natural.width <= 0 || natural.height <= 0)
        return result;
    result.insert(TLPinwheel::dimensionsKey, platform::stringFromSize(natural));
    if (!settings.sizeAllowed())
        return result;
    // The frame is requested at its final size and encoded as it comes; unlike images, it gets no
    // second scaling.
    const Size frameSize = ScaleSizeUp(natural, Size{double(settings.size), double(settings.size)});
    const Bitmap frame = TLMovie::interestingFrameImage(movie, frameSize);
    if (!frame.isNull())
        insertThumbnail(&result, frame, settings.quality);
    return result;
}
