#pragma once

#include <QImage>
#include <QVariantMap>

#include <functional>
#include <optional>

// Renders the video-frame service's requests (the shapes are in TLStillpress.h): a number of
// frames at a fixed interval, at a requested size, turned and mirrored, or the first frame of
// every chapter at the movie's size. A chapter frame goes out through send as soon as it
// exists; an interval frame once the next one is decoded, as its PNG is made meanwhile. So at
// most two frames are held at a time. Send and cancelled are called on the calling thread
// only. Keeps no state between requests.
//
// Outside input is checked before it is used: the movie comes from its description, whose
// sources must be absolute paths of movie files; frame sides are clamped to maximumFrameSide;
// times before the start or at and after the end of the movie give no picture.
class TLVideoFrameTask
{
public:
    using Send = std::function<void(const QVariantMap &reply)>;
    using Cancelled = std::function<bool()>;

    static constexpr int maximumFrameSide = 8192;
    // How far before the end a frame that gave no picture is tried once more, in units of the
    // movie's time scale.
    static constexpr qint64 retryBeforeEnd = 6;

    TLVideoFrameTask() = delete;

    // Chapter frames when the request holds "wantsChapterFrames" at all, else interval frames.
    // Answers the final reply, or nothing when cancelled stopped the run.
    static std::optional<QVariantMap> processRequest(const QVariantMap &request, const Send &send,
                                                     const Cancelled &cancelled);
    static std::optional<QVariantMap> createFrames(const QVariantMap &request, const Send &send,
                                                   const Cancelled &cancelled);
    static std::optional<QVariantMap> createChapterFrames(const QVariantMap &request, const Send &send,
                                                          const Cancelled &cancelled);

    // The frame turned by "rotation" (degrees; -90 and 90 are quarter turns the other way
    // round from other angles, as the request form has it) after mirroring by the flips; an
    // empty or absent dictionary leaves it as it is. Quarter turns and flips move pixels
    // exactly; other angles make an image as large as the turned frame's bounds.
    static QImage transformedFrame(const QImage &frame, const QVariantMap &transforms);
};
