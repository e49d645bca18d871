#pragma once

#include "Platform/Geometry/Size.h"

#include <QByteArray>

#include <optional>

class QIODevice;

namespace platform {

// The resolution of a JPEG 2000 file (JP2 format), which lives in a resolution box inside the
// file's header box: libvips neither writes nor reads it. Resolutions are in dots per inch,
// horizontal as the width and vertical as the height. Any thread may call these.
class Jpeg2000Resolution
{
public:
    Jpeg2000Resolution() = delete;

    // Gives the JP2 file in `jp2` a capture-resolution box with these resolutions, replacing
    // any resolution box it had. False, leaving the bytes as they were, when they are not a
    // JP2 file whose boxes can be followed or a resolution is not a positive number.
    [[nodiscard]] static bool write(QByteArray &jp2, double horizontal, double vertical);

    // The capture resolution of the JP2 file read from the device's start (the default
    // display resolution when it has no capture resolution); none when the file states none
    // or is not a JP2 file. Reads box headers only, never more than the resolution box of
    // the contents.
    static std::optional<Size> read(QIODevice &device);
};

} // namespace platform
