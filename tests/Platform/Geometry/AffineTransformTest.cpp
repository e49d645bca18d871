/*
 * Checks the order in which AffineTransform composes and its conversion to and from QTransform,
 * with points worked out by hand and with Qt's own mapping as the measure.
 */
#include "tests/Platform/Geometry/AffineTransformTest.h"

#include "Platform/Geometry/AffineTransform.h"

#include <QTest>
#include <QTransform>

#include <cmath>

using platform::AffineTransform;
using platform::Point;

void AffineTransformTest::followedByAppliesInOrder()
{
    const AffineTransform scale = AffineTransform::scale(2, 3);
    const AffineTransform move = AffineTransform::translation(10, 20);
    // Scale first: (1, 1) → (2, 3) → (12, 23); move first: (11, 21) → (22, 63).
    QCOMPARE(scale.followedBy(move).map({1, 1}), (Point{12, 23}));
    QCOMPARE(move.followedBy(scale).map({1, 1}), (Point{22, 63}));

    // A positive angle turns counterclockwise with y up.
    const Point turned = AffineTransform::rotation(M_PI / 2).map({1, 0});
    // M_PI / 2 is rounded, so its cosine is not exactly 0 and the result needs a tolerance.
    QVERIFY(std::fabs(turned.x) < 1e-12 && std::fabs(turned.y - 1) < 1e-12);
}

void AffineTransformTest::qtTransformMapsTheSamePoints()
{
    // Six different numbers after a rotation make a swapped pair of matrix fields show up.
    const AffineTransform map = AffineTransform::rotation(0.3).followedBy({1, 2, 3, 4, 5, 6});
    const QTransform qt = map.toQTransform();
    // The origin shows the translation alone, (1, 0) adds one axis, and the last point uses both.
    for (const Point point : {Point{0, 0}, Point{1, 0}, Point{-2.5, 7}}) {
        const Point ours = map.map(point);
        const QPointF theirs = qt.map(point.toQPointF());
        QVERIFY(std::fabs(ours.x - theirs.x()) < 1e-12 && std::fabs(ours.y - theirs.y()) < 1e-12);
    }
    // Qt composes in the same order.
    QCOMPARE(AffineTransform::fromQTransform(AffineTransform::scale(2, 3).toQTransform() * QTransform::fromTranslate(10, 20)),
             AffineTransform::scale(2, 3).followedBy(AffineTransform::translation(10, 20)));
}
