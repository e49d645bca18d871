#pragma once

#include "Platform/Geometry/Size.h"

#include <QString>
#include <QStringList>

namespace platform {
class MovieAsset;
}

namespace tl::test {

// Makes a movie at path with the ffmpeg command: `ffmpeg -y -v error <arguments> <path>`.
// Fails the calling test (and answers false) when ffmpeg fails. Typical arguments:
// {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3"}.
bool makeMovie(const QString &path, const QStringList &arguments);

// A movie of generated video (size, frames per second, seconds), H.264 unless the path says
// otherwise, with a sine tone when withSound.
bool makeTestMovie(const QString &path, int width, int height, const QString &rate, double seconds,
                   bool withSound = false, const QStringList &more = {});

// The picture size of the movie's first video track; 0 by 0 without one.
platform::Size videoSizeOf(const platform::MovieAsset &movie);

} // namespace tl::test
