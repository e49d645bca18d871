/*
 * Checks the geometry and drawing of the image selection. The frame is kept in picture pixels; a
 * transform and then a zoom lead to display points, and setDisplayFrame goes the other way.
 * Coordinates have y up. Part numbers tie handles, hit tests and cursors together: 1 to 4 are the
 * corners, counterclockwise from the bottom left, 5 to 8 the edges from the bottom, 100 the inside
 * and 0 a miss.
 */
#include "tests/Tessellaray/Image/TLImageSelectionTest.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Tessellaray/Source/Image/TLImageSelection.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

using platform::AffineTransform;
using platform::Point;
using platform::Rect;

void TLImageSelectionTest::displayFrame_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<float>("scale");
    QTest::addColumn<AffineTransform>("transform");
    QTest::addColumn<Rect>("expected");

    // A frame without width gives an empty rectangle at the origin, not a thin one at 20, 20.
    QTest::newRow("no width, no selection") << Rect(10, 10, 0, 50) << 2.0f << AffineTransform() << Rect();
    QTest::newRow("zoom 2") << Rect(10, 10, 100, 50) << 2.0f << AffineTransform() << Rect(20, 20, 200, 100);
    // Each edge to the nearest whole point, halves away from zero.
    QTest::newRow("fractions rounded per edge")
        << Rect(10.3, 10.6, 100.2, 50.2) << 1.0f << AffineTransform() << Rect(10, 11, 101, 50);
    // The turn sends (x, y) to (-y, x), so the bounds run from -50 to 0 across and from 0 to 100
    // up.
    QTest::newRow("quarter turn bounds") << Rect(0, 0, 100, 50) << 1.0f << AffineTransform::rotation(M_PI / 2)
                                         << Rect(-50, 0, 50, 100);
    // Mirroring sends 10 to 30 across to -30 to -10, and the zoom of 0.5 then gives -15 to -5.
    QTest::newRow("mirrored then zoomed") << Rect(10, 0, 20, 10) << 0.5f << AffineTransform::scale(-1, 1)
                                          << Rect(-15, 0, 10, 5);
}

void TLImageSelectionTest::displayFrame()
{
    QFETCH(Rect, frame);
    QFETCH(float, scale);
    QFETCH(AffineTransform, transform);
    QFETCH(Rect, expected);
    TLImageSelection selection;
    selection.setFrame(frame);
    QCOMPARE(selection.displayFrameWithScale(scale, transform), expected);
}

void TLImageSelectionTest::displayFrameRoundTripsAndKeepsFractions()
{
    TLImageSelection selection;
    selection.setDisplayFrame(Rect(20, 20, 200, 100), 2.0f, AffineTransform());
    QCOMPARE(selection.frame(), Rect(10, 10, 100, 50));

    selection.setDisplayFrame(Rect(20.4, 20, 200.4, 100), 2.0f, AffineTransform());
    // The frame keeps 20.4 / 2 = 10.2 unrounded. Rounding happens only for display: the edges 20.4
    // and 220.8 become 20 and 221, hence a width of 201.
    QCOMPARE(selection.frame().origin.x, 10.2);
    QCOMPARE(selection.displayFrameWithScale(2.0f, AffineTransform()), Rect(20, 20, 201, 100));

    // A zero zoom has no way back to pixels: the frame stays.
    selection.setDisplayFrame(Rect(1, 1, 5, 5), 0.0f, AffineTransform());
    QCOMPARE(selection.frame().origin.x, 10.2);

    // With a view, edges go to its backing pixels (whole points at a scale of 1).
    QWidget view;
    TLImageSelection aligned(&view);
    aligned.setFrame(Rect(10.3, 10.6, 100.2, 50.2));
    // The right edge, 10.3 + 100.2 = 110.5, goes to 111 and the left one to 10, so the width is
    // 101. Rounding the width by itself would give 100.
    QCOMPARE(aligned.displayFrameWithScale(1.0f, AffineTransform()), Rect(10, 11, 101, 50));
}

void TLImageSelectionTest::handlesDependOnTheConstraint()
{
    TLImageSelection selection;
    selection.setFrame(Rect(100, 100, 200, 100));

    const QList<TLSelectionHandle> free = selection.controlPointRectsWithScale(1.0f, AffineTransform(), false);
    QList<qint32> parts;
    for (const TLSelectionHandle &handle : free)
        parts << handle.part;
    QCOMPARE(parts, (QList<qint32>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Handles are 8 × 8 and centred on their point, so the corner at 100, 100 starts at 96, 96.
    // The list is in part order: index 5 is part 6, centred on the right edge at 300, 150.
    QCOMPARE(free[0].rect, Rect(96, 96, 8, 8));
    QCOMPARE(free[2].rect, Rect(296, 196, 8, 8));
    QCOMPARE(free[5].rect, Rect(296, 146, 8, 8));
    QCOMPARE(free[6].rect, Rect(196, 196, 8, 8));

    const QList<TLSelectionHandle> constrained = selection.controlPointRectsWithScale(1.0f, AffineTransform(), true);
    // A constrained selection keeps only its corner handles.
    QCOMPARE(constrained.size(), 4);
    QCOMPARE(constrained[3].part, 4);
    QCOMPARE(constrained[3].rect, Rect(96, 196, 8, 8));
}

void TLImageSelectionTest::pointInSelection_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("constrained");
    QTest::addColumn<qint32>("part");

    const Rect frame(100, 100, 200, 100);
    // The drawn handle begins at x = 96, yet 95 still hits it: the area that takes a click is
    // larger than the square on show.
    QTest::newRow("5 left of bottom-left") << frame << Point{95, 100} << false << 1;
    QTest::newRow("6 left of bottom-left") << frame << Point{94, 100} << false << 0;
    QTest::newRow("inside") << frame << Point{200, 150} << false << 100;
    QTest::newRow("right edge") << frame << Point{299, 150} << false << 6;
    // Without edge handles the same point counts as inside.
    QTest::newRow("right edge without edge handles") << frame << Point{299, 150} << true << 100;
    QTest::newRow("top edge") << frame << Point{200, 200} << false << 7;
    // The top handle is centred on x = 200, out of reach from here, and the frame doesn't include
    // its upper edge at y = 200.
    QTest::newRow("just past the top") << frame << Point{150, 200} << false << 0;
    // Where handles overlap on a tiny selection the lower code wins.
    QTest::newRow("tiny selection") << Rect(100, 100, 4, 4) << Point{102, 102} << false << 1;
    // An empty selection has no handles; otherwise this point would hit the bottom-left one.
    QTest::newRow("no selection") << Rect() << Point{0, 0} << false << 0;
}

void TLImageSelectionTest::pointInSelection()
{
    QFETCH(Rect, frame);
    QFETCH(Point, point);
    QFETCH(bool, constrained);
    QFETCH(qint32, part);
    TLImageSelection selection;
    selection.setFrame(frame);
    QCOMPARE(selection.pointInSelection(point, 1.0f, AffineTransform(), constrained), part);
}

void TLImageSelectionTest::cursorForPart_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("shape");
    // Opposite corners share a cursor: this one slants from bottom left to top right.
    QTest::newRow("bottom-left") << 1 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right") << 2 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << 3 << int(Qt::SizeBDiagCursor);
    QTest::newRow("top-left") << 4 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom") << 5 << int(Qt::SizeVerCursor);
    QTest::newRow("right") << 6 << int(Qt::SizeHorCursor);
    QTest::newRow("9") << 9 << int(Qt::ArrowCursor);
    QTest::newRow("inside") << 100 << int(Qt::ArrowCursor);
    QTest::newRow("none") << -1 << int(Qt::ArrowCursor);
}

void TLImageSelectionTest::cursorForPart()
{
    QFETCH(int, part);
    QFETCH(int, shape);
    // The table uses -1 for no part, which becomes an empty optional here.
    const std::optional<qint32> given = part < 0 ? std::nullopt : std::optional<qint32>(part);
    QCOMPARE(int(TLImageSelection::cursorForPart(given).shape()), shape);
}

namespace {

// Mid grey leaves room on both sides, so a dimmed pixel and a lightened one can be told apart.
const QColor kGrey(128, 128, 128);

QImage drawSelection(Rect frame, bool constrained, bool active)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGrey);
    QPainter painter(&image);
    platform::GraphicsContext context(painter, image.height());
    TLImageSelection selection;
    selection.setFrame(frame);
    // The rectangle reaches 5 points past the image on each side, so the dimming covers the
    // picture up to its borders.
    selection.drawInRect(Rect(-5, -5, 410, 310), 1.0f, AffineTransform(), constrained, active, &context);
    return image;
}

// Whether a pixel of the colour lies in the columns around x at the height y (y up).
bool columnHas(const QImage &image, int x, int y, const std::function<bool(QColor)> &test)
{
    // Looks one column to each side as well, since a line on a pixel boundary may fall on either
    // side of it.
    for (int column = x - 1; column <= x + 1; ++column) {
        // Image rows count down from the top: a height of 130 in 300 is row 169.
        if (test(image.pixelColor(column, image.height() - 1 - y)))
            return true;
    }
    return false;
}

} // namespace

void TLImageSelectionTest::drawingDimsOutsideAndColoursTheFrame()
{
    // Without a selection nothing is dimmed, rather than the whole picture.
    const QImage none = drawSelection(Rect(100, 100, 0, 100), false, true);
    QCOMPARE(none.pixelColor(20, 20), kGrey);
    QCOMPARE(none.pixelColor(200, 150), kGrey);

    const Rect frame(100, 100, 200, 100);
    auto yellow = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() < 30; };
    auto white = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    auto lighter = [](QColor c) { return c.red() > 160; };

    const QImage freeIdle = drawSelection(frame, false, false);
    QVERIFY(freeIdle.pixelColor(20, 20).red() < 80);
    QCOMPARE(freeIdle.pixelColor(200, 300 - 1 - 150), kGrey);
    // A height of 130 lies between the handles around 100 and 150, so the frame line itself is
    // tested.
    QVERIFY(columnHas(freeIdle, 100, 130, white));
    QVERIFY(!columnHas(freeIdle, 100, 130, yellow));
    // The thirds grid shows only while dragging.
    QVERIFY(!columnHas(freeIdle, 166, 130, lighter));

    const QImage constrainedActive = drawSelection(frame, true, true);
    QVERIFY(columnHas(constrainedActive, 100, 130, yellow));
    // The first third lies at 100 + 200 / 3 = 166.7, within the columns 165 to 167 looked at; the
    // horizontal line at 133.3 is clear of this height.
    QVERIFY(columnHas(constrainedActive, 166, 130, lighter));
}
