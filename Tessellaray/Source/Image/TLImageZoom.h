#pragma once

#include "Platform/Geometry/Size.h"

#include <optional>

// The zoom arithmetic of image windows. A zoom is a single-precision factor, 1 showing one
// point per image pixel, at most 8. The content size is the image's size at zoom 1 as shown
// on screen (sides exchanged while the image is turned a quarter turn); the image view keeps
// its size unturned.
class TLImageZoom
{
public:
    TLImageZoom() = delete;

    static constexpr float maximumZoom = 8.0f;

    // The zoom rounded to a whole percent, halves to even (0.125 gives 0.12).
    static float roundedToPercent(float zoom);
    // The zoom of a shown size: the smaller of the two side ratios.
    static float zoomOfSize(platform::Size currentSize, platform::Size contentSize);
    // The zoom at which the content just fits the area (the smaller side ratio).
    static float fitZoom(platform::Size area, platform::Size contentSize);
    // The zoom that shows a new image whole: 1 when it fits the area, else the fit zoom.
    static float fitZoomNoLargerThanActualSize(platform::Size area, platform::Size contentSize);

    // The image view's size (unturned, whole points) for a zoom, the zoom capped at 8; nothing
    // when that size has no area, as for a zoom of 0 or a content size not known yet (-1, -1).
    static std::optional<platform::Size> viewSizeForZoom(float zoom, platform::Size contentSize,
                                                         bool sideways);

    // The next zoom up or down from the current one: the powers of two, with the fit zoom as an
    // extra stop between two of them. A zoom within a tenth of a power's exponent counts as that
    // power, so 95 % steps up to 200 %. From zoom 0 the answer is 0.
    static float nextZoom(float currentZoom, float fitZoom, bool bigger);
};
