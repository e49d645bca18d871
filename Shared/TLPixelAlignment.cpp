#include "Shared/TLPixelAlignment.h"

#include <cmath>

platform::Rect BackingAlignedRectOutward(platform::Rect rect, double scale)
{
    if (!(scale > 0))
        scale = 1;
    // A hair of tolerance keeps edges that are already on the grid from moving by a rounding
    // error of the scale's multiplication.
    constexpr double tolerance = 1e-9;
    const double minX = std::floor(rect.minX() * scale + tolerance) / scale;
    const double minY = std::floor(rect.minY() * scale + tolerance) / scale;
    const double maxX = std::ceil(rect.maxX() * scale - tolerance) / scale;
    const double maxY = std::ceil(rect.maxY() * scale - tolerance) / scale;
    return platform::Rect(minX, minY, maxX - minX, maxY - minY);
}
