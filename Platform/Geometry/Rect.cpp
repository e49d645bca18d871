/*
 * Works out overlap and containment from the edge values, with the maximum edges left outside.
 */
#include "Platform/Geometry/Rect.h"

#include <algorithm>

namespace platform {

bool Rect::contains(Point point) const
{
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::intersects(const Rect &other) const
{
    // Without this test, a zero-width rectangle lying strictly inside the other would pass the
    // comparisons below.
    if (isEmpty() || other.isEmpty())
        return false;
    return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
}

Rect Rect::intersection(const Rect &other) const
{
    if (!intersects(other))
        return Rect();
    const double x = std::max(minX(), other.minX());
    const double y = std::max(minY(), other.minY());
    return Rect(x, y, std::min(maxX(), other.maxX()) - x, std::min(maxY(), other.maxY()) - y);
}

Rect Rect::insetBy(double dx, double dy) const
{
    // The size may go negative: width 10 with dx 6 gives -2, which isEmpty() counts as empty.
    return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
}

} // namespace platform
