/*
 * Checks the plain value types Point, Size and Rect: containment and intersection, edges and
 * insets, conversion to Qt's types, and use in QVariant and qDebug. The first test takes its
 * rectangles from data rows and tries each pair both ways round; the others work on fixed values.
 */
#include "tests/Platform/Geometry/GeometryValuesTest.h"

#include "Platform/Geometry/Rect.h"
#include "tests/Support/GeometryTestStrings.h"

#include <QDebug>
#include <QTest>
#include <QVariant>

using platform::Point;
using platform::Rect;
using platform::Size;

// A rectangle holds its lower edges but not its upper ones: with (0, 0, 10, 10), the point (0, 0)
// is inside, while (5, 10) and (10, 5) are not.
void GeometryValuesTest::containsAndIntersects_data()
{
    QTest::addColumn<Rect>("a");
    QTest::addColumn<Rect>("b");
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("aContainsPoint");
    QTest::addColumn<bool>("intersect");
    QTest::addColumn<Rect>("intersection");
    QTest::newRow("overlapping") << Rect(0, 0, 10, 10) << Rect(5, 5, 10, 10) << Point{0, 0} << true << true
                                 << Rect(5, 5, 5, 5);
    QTest::newRow("inside, point on the top edge")
        << Rect(0, 0, 10, 10) << Rect(2, 3, 4, 5) << Point{5, 10} << false << true << Rect(2, 3, 4, 5);
    // Sharing the edge x = 10 is no overlap, and the intersection is then the default Rect.
    QTest::newRow("touching edges") << Rect(0, 0, 10, 10) << Rect(10, 0, 5, 5) << Point{10, 5} << false
                                    << false << Rect();
    QTest::newRow("below") << Rect(0, 0, 10, 10) << Rect(0, -20, 10, 10) << Point{5, -1} << false << false
                           << Rect();
    // The line x = 2 runs through the first rectangle, but without a width there is no area to
    // share.
    QTest::newRow("other has no width")
        << Rect(0, 0, 10, 10) << Rect(2, 2, 0, 5) << Point{9.5, 9.999} << true << false << Rect();
    // A negative height is not turned round: the rectangle does not count as reaching from 0 to
    // 10, so it holds no point and meets nothing.
    QTest::newRow("negative height") << Rect(0, 10, 10, -10) << Rect(0, 0, 10, 10) << Point{5, 5} << false
                                     << false << Rect();
}

void GeometryValuesTest::containsAndIntersects()
{
    QFETCH(Rect, a);
    QFETCH(Rect, b);
    QFETCH(Point, point);
    QFETCH(bool, aContainsPoint);
    QFETCH(bool, intersect);
    QFETCH(Rect, intersection);
    QCOMPARE(a.contains(point), aContainsPoint);
    QCOMPARE(a.intersects(b), intersect);
    // The answer may not depend on which rectangle is asked.
    QCOMPARE(b.intersects(a), intersect);
    QCOMPARE(a.intersection(b), intersection);
    QCOMPARE(b.intersection(a), intersection);
}

void GeometryValuesTest::edgesAndInsets()
{
    const Rect rect(10, 20, 30, 40);
    QCOMPARE(rect.maxX(), 40.0);
    QCOMPARE(rect.maxY(), 60.0);
    QCOMPARE(rect.midX(), 25.0);
    QCOMPARE(rect.midY(), 40.0);
    // An inset moves both sides, so sizes change by twice the amount: 10 + 5 = 15 and 30 - 10 = 20
    // in x. A negative one grows the rectangle: 20 - 2 = 18 and 40 + 4 = 44 in y.
    QCOMPARE(rect.insetBy(5, -2), Rect(15, 18, 20, 44));
    QVERIFY(!rect.isEmpty());
    // One side of zero or less is enough to be empty.
    QVERIFY(Rect(0, 0, 5, 0).isEmpty());
    QVERIFY(Rect(0, 0, -5, 5).isEmpty());
}

// Qt's y axis usually points down, but the conversions copy the numbers as they are; turning them
// round is left to the caller.
void GeometryValuesTest::convertsToQtWithoutFlipping()
{
    const Rect rect(1, 2, 3, 4);
    QCOMPARE(rect.toQRectF(), QRectF(1, 2, 3, 4));
    QCOMPARE(Rect::fromQRectF(QRectF(-1, -2, 3, 4)), Rect(-1, -2, 3, 4));
    QCOMPARE((Point{5, -6}).toQPointF(), QPointF(5, -6));
    QCOMPARE(Point::fromQPointF(QPointF(0.5, 7)), (Point{0.5, 7}));
    QCOMPARE((Size{8, 9}).toQSizeF(), QSizeF(8, 9));
    QCOMPARE(Size::fromQSizeF(QSizeF(10, 0.25)), (Size{10, 0.25}));
}

void GeometryValuesTest::travelsInVariantsAndDebugOutput()
{
    const Rect rect(1, 2, 3.5, -4);
    const QVariant variant = QVariant::fromValue(rect);
    QCOMPARE(variant.value<Rect>(), rect);
    // Two variants made separately are equal when their rectangles are, so the comparison goes by
    // value; the next line differs in the height's sign alone.
    QCOMPARE(variant, QVariant::fromValue(Rect(1, 2, 3.5, -4)));
    QVERIFY(variant != QVariant::fromValue(Rect(1, 2, 3.5, 4)));
    QCOMPARE(QVariant::fromValue(Point{1, 2}).value<Point>(), (Point{1, 2}));
    QCOMPARE(QVariant::fromValue(Size{3, 4}).value<Size>(), (Size{3, 4}));

    // This has to come before the output it waits for, and the test fails if the message does not
    // arrive in just this form.
    QTest::ignoreMessage(QtDebugMsg, "platform::Rect{{1, 2}, {3.5, -4}} platform::Point{1, 2} "
                                     "platform::Size{3, 4}");
    qDebug() << rect << Point{1, 2} << Size{3, 4};
}
