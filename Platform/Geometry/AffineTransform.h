#pragma once

#include "Platform/Geometry/Point.h"

#include <QMetaType>

class QDebug;
class QTransform;

namespace platform {

// A 2-D affine map in y-up coordinates: (x, y) goes to (a·x + c·y + tx, b·x + d·y + ty).
// Rotations by a positive angle turn counterclockwise with y pointing up. The numbers are
// Qt's own (m11, m12, m21, m22, dx, dy), so toQTransform() copies them without a y flip:
// turning y-up into y-down stays with the graphics context and the view wrappers.
struct AffineTransform
{
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform(); }

    // This map first, then `next` on what it produced.
    AffineTransform followedBy(const AffineTransform &next) const;

    Point map(Point point) const { return Point{a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }

    QTransform toQTransform() const;
    static AffineTransform fromQTransform(const QTransform &transform);

    friend bool operator==(const AffineTransform &, const AffineTransform &) = default;
};

QDebug operator<<(QDebug debug, const AffineTransform &transform);

} // namespace platform

Q_DECLARE_METATYPE(platform::AffineTransform)
