/*
 * Builds rotations, chains maps and converts to and from QTransform, keeping the six numbers in
 * the same order both ways.
 */
#include "Platform/Geometry/AffineTransform.h"

#include <QDebug>
#include <QTransform>

#include <cmath>

namespace platform {

// A quarter turn has b = 1 and c = -1, so (1, 0) goes to (0, 1), up to rounding.
AffineTransform AffineTransform::rotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// Order matters: scaling by 2, then moving by 5 takes x = 1 to 7; moving first gives tx = 5 * 2 =
// 10 and takes it to 12.
AffineTransform AffineTransform::followedBy(const AffineTransform &next) const
{
    return {a * next.a + b * next.c,
            a * next.b + b * next.d,
            c * next.a + d * next.c,
            c * next.b + d * next.d,
            tx * next.a + ty * next.c + next.tx,
            tx * next.b + ty * next.d + next.ty};
}

QTransform AffineTransform::toQTransform() const
{
    return QTransform(a, b, c, d, tx, ty);
}

// Only the affine part is read; a perspective part is dropped.
AffineTransform AffineTransform::fromQTransform(const QTransform &transform)
{
    return {transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(), transform.dy()};
}

QDebug operator<<(QDebug debug, const AffineTransform &transform)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "AffineTransform(" << transform.a << ", " << transform.b << ", " << transform.c << ", "
                    << transform.d << ", " << transform.tx << ", " << transform.ty << ')';
    return debug;
}

} // namespace platform
