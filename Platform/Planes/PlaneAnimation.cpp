/*
 * Computes the in-between values of plane animations. A number is mixed directly; a transform is
 * split by decompose() into independent parts, each part is mixed, and recompose() builds the
 * matrix again. The two must stay exact inverses in their order of steps, or an animation would
 * not begin and end at the transforms it was given.
 */
#include "Platform/Planes/PlaneAnimation.h"

#include "Platform/Geometry/AffineTransform.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

struct Decomposed
{
    double tx = 0;
    double ty = 0;
    double angle = 0;
    double sx = 1;
    double sy = 1;
    double skew = 0;
};

// Translation, then a rotation of a scaled and skewed unit square (the usual 2-D decomposition:
// a mirror shows as a negative x scale).
Decomposed decompose(const AffineTransform &m)
{
    Decomposed result;
    result.tx = m.tx;
    result.ty = m.ty;
    double ax = m.a;
    double ay = m.b;
    double bx = m.c;
    double by = m.d;
    result.sx = std::hypot(ax, ay);
    if (result.sx > 0) {
        ax /= result.sx;
        ay /= result.sx;
    }
    // Taking b's share along a out of b leaves two axes at right angles, which a rotation can
    // produce. With a=1, b=0, c=2, d=4 the share is 2, sy is 4 and the skew ends as 2/4 = 0.5.
    result.skew = ax * bx + ay * by;
    bx -= ax * result.skew;
    by -= ay * result.skew;
    result.sy = std::hypot(bx, by);
    if (result.sy > 0) {
        bx /= result.sy;
        by /= result.sy;
        result.skew /= result.sy;
    }
    // A negative determinant cannot come from a rotation alone. Negating the first axis together
    // with its scale and skew leaves their products, and so the matrix, unchanged.
    if (ax * by - ay * bx < 0) {
        ax = -ax;
        ay = -ay;
        result.sx = -result.sx;
        result.skew = -result.skew;
    }
    result.angle = std::atan2(ay, ax);
    return result;
}

AffineTransform recompose(const Decomposed &d)
{
    // Scale and skew first, then the rotation, then the translation.
    const AffineTransform scaleSkew{d.sx, 0, d.skew * d.sy, d.sy, 0, 0};
    AffineTransform result = scaleSkew.followedBy(AffineTransform::rotation(d.angle));
    result.tx = d.tx;
    result.ty = d.ty;
    return result;
}

double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

void PlaneAnimation::reverse()
{
    for (PlaneAnimationMember &member : members)
        std::swap(member.from, member.to);
}

QEasingCurve PlaneAnimation::easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QVariant interpolatePlaneValue(const QVariant &from, const QVariant &to, double t)
{
    if (from.canConvert<AffineTransform>() && from.metaType() == QMetaType::fromType<AffineTransform>()) {
        Decomposed a = decompose(from.value<AffineTransform>());
        Decomposed b = decompose(to.value<AffineTransform>());
        // A mirrored end and an unmirrored one: flip the other axis instead, so the angle stays near.
        if ((a.sx < 0) != (b.sx < 0) && a.sx != 0 && b.sx != 0) {
            a.sx = -a.sx;
            a.sy = -a.sy;
            // Negating both scales equals a half turn, so the angle is moved by a half turn to
            // keep describing the same transform; the sign is picked to stay within -pi to pi.
            a.angle += a.angle < 0 ? std::numbers::pi : -std::numbers::pi;
        }
        // The shorter way round.
        double delta = b.angle - a.angle;
        // From -170 to 170 degrees the difference is 340, so the start becomes 190 and the plane
        // turns through 20 degrees instead.
        if (delta > std::numbers::pi)
            a.angle += 2 * std::numbers::pi;
        else if (delta < -std::numbers::pi)
            a.angle -= 2 * std::numbers::pi;
        Decomposed d;
        d.tx = mix(a.tx, b.tx, t);
        d.ty = mix(a.ty, b.ty, t);
        d.angle = mix(a.angle, b.angle, t);
        d.sx = mix(a.sx, b.sx, t);
        d.sy = mix(a.sy, b.sy, t);
        d.skew = mix(a.skew, b.skew, t);
        return QVariant::fromValue(recompose(d));
    }
    return mix(from.toDouble(), to.toDouble(), t);
}

} // namespace platform
