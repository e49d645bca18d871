/*
 * Zoom factors are worked out here from pairs of sizes without any stored state, and stepped along
 * powers of two with the fit zoom between them.
 */
#include "Tessellaray/Source/Image/TLImageZoom.h"

#include "Shared/TLGeometry.h"

#include <algorithm>
#include <cmath>

float TLImageZoom::roundedToPercent(float zoom)
{
    return std::nearbyint(zoom * 100.0f) / 100.0f;
}

float TLImageZoom::zoomOfSize(platform::Size currentSize, platform::Size contentSize)
{
    return std::min(float(currentSize.width / contentSize.width),
                    float(currentSize.height / contentSize.height));
}

float TLImageZoom::fitZoom(platform::Size area, platform::Size contentSize)
{
    return std::min(float(area.width / contentSize.width), float(area.height / contentSize.height));
}

float TLImageZoom::fitZoomNoLargerThanActualSize(platform::Size area, platform::Size contentSize)
{
    return std::min(fitZoom(area, contentSize), 1.0f);
}

std::optional<platform::Size> TLImageZoom::viewSizeForZoom(float zoom, platform::Size contentSize,
                                                           bool sideways)
{
    zoom = std::min(zoom, maximumZoom);
    const double width = double(zoom) * contentSize.width;
    // Derived from the width so the proportions stay exactly those of the content.
    const double height = contentSize.height / contentSize.width * width;
    // Negated tests also turn away NaN: a content size of 0 by 0 gives a height of 0 / 0 * 0,
    // which no comparison accepts.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    // The content size is as shown, so a quarter turn swaps the sides back for the unturned view.
    const platform::Size size = RoundSize(platform::Size{width, height});
    return sideways ? platform::Size{size.height, size.width} : size;
}

float TLImageZoom::nextZoom(float currentZoom, float fitZoom, bool bigger)
{
    const float current = roundedToPercent(currentZoom);
    // Dividing by ln 2 gives the base-two exponent, so 0.5 becomes -1.
    const float exponent = std::log(current) / 0.6931472f;
    float step;
    if (bigger) {
        const float ceiling = std::ceil(exponent);
        step = std::fabs(exponent - ceiling) < 0.1f ? ceiling + 1.0f : ceiling;
    } else {
        const float floor = std::floor(exponent);
        step = std::fabs(exponent - floor) < 0.1f ? floor - 1.0f : floor;
    }
    const float target = std::exp2(step);
    const float fit = roundedToPercent(fitZoom);
    // Rounded values decide, but the exact fit zoom is returned: from 0.5 upwards with a fit of
    // 0.704, 0.70 lies below the target 1, so 0.704 results. Standing at the fit already, the
    // strict comparison moves on to the power.
    if (bigger)
        return current < fit && fit < target ? fitZoom : target;
    return target < fit && fit < current ? fitZoom : target;
}
