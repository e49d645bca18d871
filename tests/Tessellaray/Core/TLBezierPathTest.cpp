/*
 * Checks the half-rounded path by asking whether chosen points lie inside it, and the glossy fills
 * by painting them on a small transparent canvas and reading single pixels back.
 */
#include "tests/Tessellaray/Core/TLBezierPathTest.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Tessellaray/Source/Core/TLBezierPath.h"

#include <QPainter>
#include <QTest>

using platform::Rect;

void TLBezierPathTest::halfRoundRect_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("top");
    QTest::addColumn<QPointF>("inside");  // y-up
    QTest::addColumn<QPointF>("outside"); // y-up

    // The rectangle (10, 20, 100, 40).
    QTest::newRow("top rounded: top corner cut") << 8.0 << true << QPointF(11, 21) << QPointF(11, 59);
    // The corner's circle has its centre at (18, 28), and (11, 21) is 9.9 from it, beyond the
    // radius of 8.
    QTest::newRow("bottom rounded: bottom corner cut") << 8.0 << false << QPointF(11, 59) << QPointF(11, 21);
    // A radius over half the height becomes 20: the top half is a semicircle at each end.
    QTest::newRow("radius capped at half the height") << 50.0 << true << QPointF(30, 55) << QPointF(14, 55);
}

void TLBezierPathTest::halfRoundRect()
{
    QFETCH(double, radius);
    QFETCH(bool, top);
    QFETCH(QPointF, inside);
    QFETCH(QPointF, outside);

    const QPainterPath path = TLBezierPath::bezierPathWithHalfRoundRectInRect(Rect(10, 20, 100, 40), radius, top);
    QCOMPARE(path.boundingRect(), QRectF(10, 20, 100, 40));
    QVERIFY(path.contains(inside));
    // In the capped row (14, 55) is 21.9 from the centre (30, 40), just beyond 20.
    QVERIFY(!path.contains(outside));
}

void TLBezierPathTest::glossyFillsStayInside()
{
    for (const bool dark : {true, false}) {
        QImage canvas(60, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The painter has to end with this block, before the pixels are read.
            QPainter painter(&canvas);
            // The rectangle spans y 10 to 30 of 40, so it covers the same rows counted from either
            // edge.
            platform::GraphicsContext context(painter, 40);
            if (dark)
                TLBezierPath::fillDarkGlossyRoundRectInRect(context, Rect(10, 10, 40, 20));
            else
                TLBezierPath::fillGlossyRoundRectInRect(context, Rect(10, 10, 40, 20));
        }
        QCOMPARE(canvas.pixelColor(5, 5).alpha(), 0);
        QCOMPARE(canvas.pixelColor(10, 10).alpha(), 0); // a rounded corner
        QVERIFY(canvas.pixelColor(30, 20).alpha() > 150);
        // Lighter at the top than at the bottom, the gradient running upwards.
        QVERIFY(canvas.pixelColor(30, 12).lightness() > canvas.pixelColor(30, 27).lightness());
    }
}
