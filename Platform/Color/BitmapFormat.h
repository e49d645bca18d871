#pragma once

#include "Platform/Color/ColorSpace.h"

namespace platform {

// How the pixels of a decoded bitmap image are laid out, as far as choosing a colour space for
// redrawing it needs to know.
struct BitmapFormat
{
    ColorSpace colorSpace; // the image's own space; null when it has none
    int bitsPerPixel = 0;
    int bitsPerComponent = 0;
    bool hasAlpha = false;
};

} // namespace platform
