#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Size.h"

#include <QMetaType>
#include <QRectF>

class QDebug;

namespace platform {

// A rectangle in y-up coordinates: the origin is the bottom-left corner, so the maximum y is
// the top edge. Converting to and from QRectF copies the four numbers without a y flip.
struct Rect
{
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point rectOrigin, Size rectSize) : origin(rectOrigin), size(rectSize) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    constexpr double minX() const { return origin.x; }
    constexpr double midX() const { return origin.x + size.width * 0.5; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double minY() const { return origin.y; }
    constexpr double midY() const { return origin.y + size.height * 0.5; }
    constexpr double maxY() const { return origin.y + size.height; }

    // No area: a zero or negative width or height.
    constexpr bool isEmpty() const { return !(size.width > 0 && size.height > 0); }

    // The minimum edges belong to the rectangle, the maximum edges do not, so rectangles that
    // tile a plane never share a point.
    bool contains(Point point) const;
    // True when both have an area and they share some of it; touching edges do not count.
    bool intersects(const Rect &other) const;
    // The common part, or the zero rectangle when they do not intersect.
    Rect intersection(const Rect &other) const;
    // Moves every edge inwards by dx and dy (outwards when negative).
    Rect insetBy(double dx, double dy) const;

    QRectF toQRectF() const { return QRectF(origin.x, origin.y, size.width, size.height); }
    static Rect fromQRectF(const QRectF &rect)
    {
        return Rect(rect.x(), rect.y(), rect.width(), rect.height());
    }

    friend bool operator==(const Rect &, const Rect &) = default;
};

QDebug operator<<(QDebug debug, const Rect &rect);

} // namespace platform

Q_DECLARE_METATYPE(platform::Rect)
