#pragma once

#include <QEasingCurve>
#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

// One animated property of a plane: "opacity" (double), "position.x" and "position.y"
// (double, y up) or "transform" (AffineTransform), from one value to another.
struct PlaneAnimationMember
{
    QString keyPath;
    QVariant from;
    QVariant to;
};

// A group of member animations that run together over one duration and one timing curve.
// A plane shows the animated values while the group runs and its own values afterwards.
struct PlaneAnimation
{
    QList<PlaneAnimationMember> members;
    double duration = 0.25; // seconds
    QEasingCurve easing = QEasingCurve::Linear;

    // Exchanges from and to of every member.
    void reverse();

    // Slow at both ends: the cubic Bézier through (0.42, 0) and (0.58, 1).
    static QEasingCurve easeInEaseOut();
};

// The value of a member at progress t (0 to 1, after the timing curve). Numbers go in a straight
// line; transforms are taken apart into translation, rotation, scale and skew, which go in a
// straight line each, so a turn stays a turn all the way.
QVariant interpolatePlaneValue(const QVariant &from, const QVariant &to, double t);

} // namespace platform
