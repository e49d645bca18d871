#include "Stillpress/TLVideoFrameTask.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MovieFrameReader.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLMovie.h"
#include "Stillpress/TLStillpress.h"

#include <QColorSpace>
#include <QTransform>

#include <cmath>
#include <future>
#include <limits>

using platform::MediaTime;
using platform::MovieAsset;
using platform::Size;

namespace {

// A number of the request as a 64-bit integer; 0 when it is missing or no number.
qint64 integerValue(const QVariantMap &request, const QString &key)
{
    bool ok = false;
    const qint64 value = request.value(key).toLongLong(&ok);
    return ok ? value : 0;
}

// The requested frame size in whole pixels, each side clamped; 0 by 0 when unreadable.
Size frameSizeOf(const QVariantMap &request)
{
    const QVariant value = request.value(TLStillpress::frameSizeKey);
    if (value.typeId() != QMetaType::QString)
        return {};
    const Size asked = platform::sizeFromString(value.toString());
    const auto side = [](double length) {
        return std::isfinite(length) && length >= 1
                   ? std::min(std::round(length), double(TLVideoFrameTask::maximumFrameSide))
                   : 0.0;
    };
    const Size size{side(asked.width), side(asked.height)};
    return size.width > 0 && size.height > 0 ? size : Size{};
}

MovieAsset movieOf(const QVariantMap &request)
{
    const QVariant data = request.value(TLStillpress::movieDataKey);
    if (data.typeId() != QMetaType::QByteArray)
        return {};
    return MovieAsset::fromDescription(data.toByteArray());
}

QByteArray pngOf(const QImage &image, bool quick = false)
{
    return image.isNull() ? QByteArray()
                          : TLImageExtensions::PNGRepresentation(TLScalableImage(image), quick);
}

// The picture at the time, when the time lies inside the movie.
QImage frameAt(platform::MovieFrameReader &reader, const MediaTime &time, const MediaTime &duration,
               Size size)
{
    if (time.value < 0 || MediaTime::compare(time, duration) >= 0)
        return {};
    QImage frame = reader.frameImage(time, size);
    // Decoded frames are shown as sRGB, and their PNGs say so.
    if (!frame.isNull())
        frame.setColorSpace(QColorSpace::SRgb);
    return frame;
}

QVariantMap reply(const QVariant &token, const QVariantList &frames)
{
    return {{TLStillpress::tokenKey, token}, {TLStillpress::framesKey, frames}};
}

QVariantMap finalReply(const QVariant &token, bool completed)
{
    return {{TLStillpress::tokenKey, token}, {TLStillpress::completedKey, completed}};
}

} // namespace

std::optional<QVariantMap> TLVideoFrameTask::processRequest(const QVariantMap &request, const Send &send,
                                                            const Cancelled &cancelled)
{
    return request.contains(TLStillpress::wantsChapterFramesKey)
               ? createChapterFrames(request, send, cancelled)
               : createFrames(request, send, cancelled);
}

std::optional<QVariantMap> TLVideoFrameTask::createFrames(const QVariantMap &request, const Send &send,
                                                          const Cancelled &cancelled)
{
    const QVariant token = request.value(TLStillpress::tokenKey);
    const Size size = frameSizeOf(request);
    const qint64 frameCount = integerValue(request, TLStillpress::frameCountKey);
    const qint64 interval = integerValue(request, TLStillpress::intervalKey);
    const bool requiresAll = request.value(TLStillpress::requiresAllFramesKey).toBool();
    const QVariantMap transforms = request.value(TLStillpress::transformsKey).toMap();
    qint64 sent = 0;
    const MovieAsset movie = size.width > 0 ? movieOf(request) : MovieAsset();
    if (!movie.isNull()) {
        // Frames a step apart are decoded one after another rather than each sought anew.
        platform::MovieFrameReader reader(movie);
        const MediaTime duration = movie.duration();
        // While one frame is decoded the one before it is turned and made a PNG on a thread
        // of its own (that costs about half as much as decoding a frame of a large movie);
        // replies still go out from this thread, in order.
        struct Encoding
        {
            QString time;
            std::future<QByteArray> png;
        };
        std::optional<Encoding> previous;
        // Sends the frame made last; false when it had no picture and all were required.
        const auto sendPrevious = [&] {
            const QByteArray png = previous->png.get();
            const QString time = previous->time;
            previous.reset();
            if (!png.isEmpty())
                send(
                    reply(token, {QVariantMap{{TLStillpress::dataKey, png}, {TLStillpress::timeKey, time}}}));
            else if (!requiresAll)
                send(reply(token, {QVariantMap{{TLStillpress::timeKey, time}}}));
            else
                return false;
            ++sent;
            return true;
        };
        qint64 t = 0;
        for (qint64 i = 0; i < frameCount; ++i) {
            if (cancelled())
                return std::nullopt;
            MediaTime time{t, duration.timeScale, duration.flags};
            QImage frame = frameAt(reader, time, duration, size);
            if (frame.isNull()) {
                time.value = std::min(t, duration.value - retryBeforeEnd);
                frame = frameAt(reader, time, duration, size);
            }
            if (previous && !sendPrevious())
                break;
            // Interval frames are decoded by the program as they arrive and never kept as PNG.
            previous =
                Encoding{time.text(), std::async(std::launch::async, [frame = std::move(frame), &transforms] {
                             return pngOf(transformedFrame(frame, transforms), true);
                         })};
            // Long movies at fine scales run past any 32-bit count; past 64 bits the times
            // stay beyond the end.
            if (__builtin_add_overflow(t, interval, &t))
                t = interval > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        }
        if (previous && !cancelled())
            sendPrevious();
    }
    if (cancelled())
        return std::nullopt;
    return finalReply(token, sent == frameCount);
}

std::optional<QVariantMap> TLVideoFrameTask::createChapterFrames(const QVariantMap &request, const Send &send,
                                                                 const Cancelled &cancelled)
{
    const QVariant token = request.value(TLStillpress::tokenKey);
    const MovieAsset movie = movieOf(request);
    const QList<platform::MovieChapter> chapters =
        movie.isNull() ? QList<platform::MovieChapter>() : movie.chapters();
    const Size size = movie.isNull() ? Size() : TLMovie::size(movie);
    const MediaTime duration = movie.isNull() ? MediaTime() : movie.duration();
    platform::MovieFrameReader reader(movie);
    int handled = 0;
    for (int index = 0; index < chapters.size(); ++index) {
        if (cancelled())
            return std::nullopt;
        const QByteArray png = pngOf(frameAt(reader, chapters[index].start, duration, size));
        if (png.isEmpty())
            send(reply(token, {}));
        else
            send(reply(token,
                       {QVariantMap{{TLStillpress::dataKey, png}, {TLStillpress::chapterIndexKey, index}}}));
        ++handled;
    }
    if (cancelled())
        return std::nullopt;
    return finalReply(token, handled == chapters.size());
}

QImage TLVideoFrameTask::transformedFrame(const QImage &frame, const QVariantMap &transforms)
{
    if (frame.isNull() || transforms.isEmpty())
        return frame;
    QImage image = frame.mirrored(transforms.value(TLStillpress::flipHorizontalKey).toBool(),
                                  transforms.value(TLStillpress::flipVerticalKey).toBool());
    const qint64 rotation = integerValue(transforms, TLStillpress::rotationKey);
    // Counter-clockwise degrees on the screen.
    const qint64 angle = rotation == 90 ? -90 : rotation == -90 ? 90 : rotation % 360;
    if (angle == 0)
        return image;
    // Qt turns clockwise on the screen; multiples of 90 degrees move pixels exactly.
    const bool quarter = angle % 90 == 0;
    return image.transformed(QTransform().rotate(-double(angle)),
                             quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
}
