#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Images/Bitmap.h"

#include <QByteArray>
#include <QList>

namespace platform {

// Encodes bitmaps of one size as the frames of an animated GIF through libvips' GIF saver:
// every frame shown for the same delay, the whole played loopCount times (0: without end).
// All frames share one palette, found from the frames together, so that colours hold still
// from frame to frame. Transparent parts are put on white. Any thread may encode; long
// animations are encoded on several threads.
class AnimatedGIFDestination
{
public:
    // The encoded file; empty, with the reason in error, for no frames, frames of different
    // sizes, a delay below 1 or a failed encoding.
    static QByteArray data(const QList<Bitmap> &frames, int delayHundredths, int loopCount,
                           Error *error = nullptr);
};

} // namespace platform
