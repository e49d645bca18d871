/*
 * Rounds each edge outwards in double, then clamps it to the image, so partly covered pixels count
 * whole.
 */
#include "Platform/Images/PixelRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

QRect rowOrderPixelRect(const Rect &imageRect, const QSize &imageSize)
{
    // NaN would pass through std::clamp and make the int casts below undefined.
    if (imageRect.isEmpty() || imageSize.isEmpty() || !std::isfinite(imageRect.minX())
        || !std::isfinite(imageRect.minY()) || !std::isfinite(imageRect.maxX())
        || !std::isfinite(imageRect.maxY()))
        return {};
    const double width = imageSize.width();
    const double height = imageSize.height();
    const double left = std::clamp(std::floor(imageRect.minX()), 0.0, width);
    const double right = std::clamp(std::ceil(imageRect.maxX()), 0.0, width);
    // The top edge in y-up terms (maxY) is the first row counted from the top.
    const double top = std::clamp(std::floor(height - imageRect.maxY()), 0.0, height);
    // With height 100, minY 10.2 and maxY 20.5 give rows 79 up to 90, 11 in all.
    const double bottom = std::clamp(std::ceil(height - imageRect.minY()), 0.0, height);
    // A rectangle beyond one side has both edges clamped to the same value.
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

} // namespace platform
