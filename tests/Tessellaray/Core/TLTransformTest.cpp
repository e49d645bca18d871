/*
 * Checks how a picture's mirroring and quarter turns become an affine map, both about the origin
 * and for a picture of a given pixel size and resolution. The sized map has to leave the result
 * with its lower left corner at (0, 0), so the tests compare mapped corners or their bounding box
 * with fixed coordinates. The state itself is tested too: turns wrap into one range, an inverse
 * undoes its transform, and a reset hands back the old values. Coordinates have y pointing up
 * throughout.
 */
#include "tests/Tessellaray/Core/TLTransformTest.h"

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// Lets the test table store a TLTransform as a column value, which goes through Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TLTransform)

using platform::AffineTransform;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

TLTransform makeTransform(bool flippedHorizontal, bool flippedVertical, qint32 rotation)
{
    TLTransform transform;
    transform.setFlippedHorizontal(flippedHorizontal);
    transform.setFlippedVertical(flippedVertical);
    transform.setRotation(rotation);
    return transform;
}

// The tolerance is absolute, which suits the small coordinates compared here. A NaN on either side
// makes the comparison false, so a broken map can't pass.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

bool near(Point a, Point b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}

// The bounding box of the rectangle's corners after the map.
Rect mappedBox(const AffineTransform &map, const Rect &rect)
{
    // All four corners are needed because a turn or mirroring changes which of them is lowest or
    // leftmost. An affine map keeps edges straight, so no point inside the rectangle can land
    // beyond its mapped corners.
    const Point corners[] = {map.map({rect.minX(), rect.minY()}), map.map({rect.maxX(), rect.minY()}),
                             map.map({rect.minX(), rect.maxY()}), map.map({rect.maxX(), rect.maxY()})};
    // Starting from a real corner instead of zero keeps the origin out of the box when the mapped
    // rectangle lies away from it.
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point &corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

void TLTransformTest::embeddedOrientations_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("flippedHorizontal");
    QTest::addColumn<bool>("flippedVertical");
    QTest::addColumn<int>("rotation");
    // Where the stored picture's top-left, top-right and bottom-left corners show, for a
    // picture of 400 × 300 pixels (y up): the Exif definition of each orientation, as the
    // rows and columns it puts on which side.
    QTest::addColumn<Point>("topLeft");
    QTest::addColumn<Point>("topRight");
    QTest::addColumn<Point>("bottomLeft");

    QTest::newRow("1 upright") << 1 << false << false << 0 << Point{0, 300} << Point{400, 300} << Point{0, 0};
    QTest::newRow("2 mirrored") << 2 << true << false << 0 << Point{400, 300} << Point{0, 300} << Point{400, 0};
    QTest::newRow("3 upside down") << 3 << false << false << 180 << Point{400, 0} << Point{0, 0} << Point{400, 300};
    QTest::newRow("4 mirrored upside down") << 4 << false << true << 0 << Point{0, 0} << Point{400, 0} << Point{0, 300};
    QTest::newRow("5 transposed") << 5 << true << false << -90 << Point{0, 400} << Point{0, 0} << Point{300, 400};
    QTest::newRow("6 turned right") << 6 << false << false << 90 << Point{300, 400} << Point{300, 0} << Point{0, 400};
    // The sized map mirrors first, then turns, and 90 is clockwise here. The top-left (0, 300) is
    // mirrored to (400, 300), and the turn takes (x, y) to (y, 400 - x), which gives (300, 0).
    QTest::newRow("7 transversed") << 7 << true << false << 90 << Point{300, 0} << Point{300, 400} << Point{0, 0};
    QTest::newRow("8 turned left") << 8 << false << false << -90 << Point{0, 0} << Point{0, 400} << Point{300, 0};
    // Values just outside 1 to 8, and a negative one, must fall back to the upright transform
    // instead of failing.
    for (int orientation : {0, 9, -1}) {
        QTest::addRow("%d no orientation", orientation)
            << orientation << false << false << 0 << Point{0, 300} << Point{400, 300} << Point{0, 0};
    }
}

void TLTransformTest::embeddedOrientations()
{
    QFETCH(int, orientation);
    QFETCH(bool, flippedHorizontal);
    QFETCH(bool, flippedVertical);
    QFETCH(int, rotation);
    QFETCH(Point, topLeft);
    QFETCH(Point, topRight);
    QFETCH(Point, bottomLeft);

    const TLTransform transform = TLTransform::transformWithEmbeddedOrientation(orientation);
    QCOMPARE(transform.flippedHorizontal(), flippedHorizontal);
    QCOMPARE(transform.flippedVertical(), flippedVertical);
    QCOMPARE(transform.rotation(), rotation);

    // Equal resolutions rule out any scaling, so the corners depend on the orientation alone.
    // Three corners settle an affine map completely; two would leave a mirroring undetected.
    const AffineTransform map = transform.affineTransformWithSize(Size{400, 300}, Size{72, 72});
    QCOMPARE(map.map({0, 300}), topLeft);
    QCOMPARE(map.map({400, 300}), topRight);
    QCOMPARE(map.map({0, 0}), bottomLeft);
    // Drawing through Qt lands on the same points.
    QCOMPARE(map.toQTransform().map(QPointF(0, 300)), topLeft.toQPointF());
}

void TLTransformTest::rotateByStaysInRange()
{
    TLTransform transform;
    QList<qint32> visited;
    for (int i = 0; i < 4; ++i) {
        transform.rotateBy(90);
        visited.append(transform.rotation());
    }
    // The range is above -180 up to and including 180. The third turn reaches 270 and is stored as
    // -90, and the fourth comes back to 0.
    QCOMPARE(visited, (QList<qint32>{90, 180, -90, 0}));

    transform.rotateBy(-90);
    transform.rotateBy(-90);
    // From 0 the two turns give -90 and then -180, which is outside the range and becomes 180, so
    // a half turn has a single representation.
    QCOMPARE(transform.rotation(), 180);
    transform.rotateBy(180);
    QCOMPARE(transform.rotation(), 0);
}

void TLTransformTest::invertUndoesTheTransform()
{
    // A quarter turn swaps the axes, so moving the mirroring to the front of the inverse changes a
    // horizontal flip into a vertical one. With a half turn or none the flips would stay as they
    // are.
    TLTransform turned = makeTransform(true, false, 90);
    turned.invert();
    QCOMPARE(turned.flippedVertical(), true);
    QCOMPARE(turned.flippedHorizontal(), false);
    QCOMPARE(turned.rotation(), -90);

    // Every combination followed by its inverse maps every point back where it was.
    for (bool horizontal : {false, true}) {
        for (bool vertical : {false, true}) {
            for (qint32 rotation : {-90, 0, 90, 180}) {
                const TLTransform transform = makeTransform(horizontal, vertical, rotation);
                TLTransform inverse = transform;
                inverse.invert();
                // The point (3, 7) has unequal, nonzero coordinates, so any leftover mirroring or
                // quarter turn would move it. One point is therefore enough for each of the 16
                // combinations.
                const AffineTransform roundTrip = transform.affineTransform().followedBy(inverse.affineTransform());
                QVERIFY2(near(roundTrip.map({3, 7}), Point{3, 7}),
                         qPrintable(QStringLiteral("%1 %2 %3").arg(horizontal).arg(vertical).arg(rotation)));
            }
        }
    }
}

void TLTransformTest::removeTransformations()
{
    TLTransform transform = makeTransform(false, true, 180);
    // The call returns the state from before the reset, so a caller can put it back later.
    const TLTransform previous = transform.removeTransformations();
    QVERIFY(previous.flippedVertical() && !previous.flippedHorizontal());
    QCOMPARE(previous.rotation(), 180);
    QVERIFY(!transform.transformed());
}

void TLTransformTest::affineTransformAboutOrigin()
{
    QVERIFY(TLTransform().affineTransform().isIdentity());
    // Mirrored, then turned a quarter counterclockwise (y up): (1, 0) → (-1, 0) → (0, -1).
    const AffineTransform map = makeTransform(true, false, 90).affineTransform();
    QVERIFY(near(map.map({1, 0}), Point{0, -1}));
    QVERIFY(near(map.map({0, 1}), Point{-1, 0}));
}

void TLTransformTest::nonSquarePixelsAreScaledOnce_data()
{
    QTest::addColumn<TLTransform>("transform");
    QTest::addColumn<Size>("dpi");
    QTest::addColumn<Rect>("box");

    // 100 × 50 pixels; at 72 × 144 dpi each pixel is twice as wide as high.
    const Size wide{72, 144};
    QTest::newRow("square pixels, identity") << TLTransform() << Size{72, 72} << Rect(0, 0, 100, 50);
    // The coarser direction is stretched by the ratio of the resolutions: 144 / 72 = 2 makes the
    // width 200 and leaves the height at 50.
    QTest::newRow("no step") << TLTransform() << wide << Rect(0, 0, 200, 50);
    QTest::newRow("one step") << makeTransform(false, false, 90) << wide << Rect(0, 0, 50, 200);
    // A stretch repeated for each step would give 400 or more along one side, so the expected size
    // stays that of the single quarter turn above.
    QTest::newRow("two steps") << makeTransform(true, false, 90) << wide << Rect(0, 0, 50, 200);
    QTest::newRow("three steps") << makeTransform(true, true, 180) << wide << Rect(0, 0, 200, 50);
    // Here the height doubles from 50 to 100, so the picture becomes square and the turn no longer
    // changes the box.
    QTest::newRow("tall pixels, two steps") << makeTransform(false, true, -90) << Size{144, 72} << Rect(0, 0, 100, 100);
    // A zero resolution can't be used as a divisor, so no stretch is applied and only the turn
    // swaps the sides.
    QTest::newRow("no resolution counts as square") << makeTransform(true, false, -90) << Size{0, 72} << Rect(0, 0, 50, 100);
}

void TLTransformTest::nonSquarePixelsAreScaledOnce()
{
    QFETCH(TLTransform, transform);
    QFETCH(Size, dpi);
    QFETCH(Rect, box);
    const AffineTransform map = transform.affineTransformWithSize(Size{100, 50}, dpi);
    QCOMPARE(mappedBox(map, Rect(0, 0, 100, 50)), box);
    // The box alone can't tell an identity from a mirrored map that covers the same area, so the
    // first row is held to the stricter check.
    if (!transform.transformed() && dpi.width == dpi.height)
        QVERIFY(map.isIdentity());
}
