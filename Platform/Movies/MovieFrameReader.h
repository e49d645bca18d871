#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Time/MediaTime.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform {

class MovieFrameReaderPrivate;

// Reads frames of one movie one after another, as contact sheets and animations ask for them,
// keeping each source file's decoder open from one frame to the next. A time at or ahead of
// the frame read last is reached by decoding on from there, unless a key frame lies between
// that the demuxer has not reached yet (or, in files without an index, the time lies more than
// a second ahead): then, as for a time behind it, the reader seeks to the key frame before the
// time. Either way a time gives the frame that MovieAsset::frameImage gives for it.
//
// The reader keeps the movie's files open while it lives. Other users of the same files may
// read frames in between (the reader then seeks for its next frame); one thread at a time.
class MovieFrameReader
{
public:
    explicit MovieFrameReader(const MovieAsset &movie);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader &) = delete;
    MovieFrameReader &operator=(const MovieFrameReader &) = delete;

    // The frame shown at the time (the last one before it when it falls past the end), upright,
    // in RGB, scaled to size (the natural size when size is 0 by 0). Null, with the reason in
    // error, when there is no video or nothing decodes, or when the stop check stopped it
    // (MovieAsset::Cancelled).
    QImage frameImage(const MediaTime &time, Size size, Error *error = nullptr);

    // How often the reader has sought so far: the frames it reached without seeking came from
    // decoding on.
    int seekCount() const;

    // The threads each decoder of the reader decodes on, 0 (the default) for every core. Set
    // before the first frame is read; fewer threads hold fewer frames in memory at once.
    void setDecoderThreadCount(int count);

    // Asked between the packets a frame is decoded from, on the reading thread: true stops the
    // frame being read. Reaching a frame may mean decoding a second or more of the movie, which
    // a reader whose answer is no longer wanted (its owner closing) need not wait for.
    void setStopCheck(std::function<bool()> stop);

private:
    std::unique_ptr<MovieFrameReaderPrivate> d;
};

} // namespace platform
