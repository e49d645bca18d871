#pragma once

#include "Platform/Color/ColorSpace.h"

namespace platform {
struct BitmapFormat;
}

// The shared colour spaces. Each is made on first use, also when that comes from two threads
// at once, and kept for the life of the process.
const platform::ColorSpace &GetCalibratedCMYKColorSpace();
const platform::ColorSpace &GetCalibratedGrayColorSpace();
const platform::ColorSpace &GetCalibratedRGBColorSpace();
const platform::ColorSpace &GetDeviceGrayColorSpace();
const platform::ColorSpace &GetDeviceRGBColorSpace();

// Destinations a caller accepts besides RGB, which is always allowed.
enum TLAllowedColorSpaceType : int {
    TLAllowCMYKColorSpace = 2,
    TLAllowGrayColorSpace = 4,
};

// The colour space of a bitmap that redraws `image`: the image's own space when the
// destination can hold it, else the generic space that fits its pixel layout.
// `isIndexed` is true for palette images; `allowedTypes` is a set of TLAllowedColorSpaceType.
platform::ColorSpace GetColorSpaceForImage(const platform::BitmapFormat &image, bool isIndexed,
                                           int allowedTypes);
