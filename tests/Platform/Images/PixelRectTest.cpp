/*
 * Checks how a rectangle counted from the bottom-left corner becomes rows of pixels counted from
 * the top. The table calls rowOrderPixelRect directly with its edge cases, and the second test
 * goes through Bitmap::cropped, where a mistaken flip would show as the wrong quadrant colour.
 */
#include "tests/Platform/Images/PixelRectTest.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/PixelRect.h"
#include "tests/Platform/Images/TestImages.h"

#include <QImage>
#include <QTest>

#include <limits>

using platform::Rect;

void PixelRectTest::rowOrder_data()
{
    QTest::addColumn<Rect>("imageRect");
    QTest::addColumn<QRect>("rows");
    // A 10 x 8 image throughout.
    QTest::newRow("whole image") << Rect(0, 0, 10, 8) << QRect(0, 0, 10, 8);
    // The y axis is flipped against the height of 8: y 0 and height 3 give the first row 8 - 0 - 3
    // = 5.
    QTest::newRow("bottom-left corner is the last rows") << Rect(0, 0, 2, 3) << QRect(0, 5, 2, 3);
    QTest::newRow("top-right corner is the first rows") << Rect(7, 6, 3, 2) << QRect(7, 0, 3, 2);
    // The edges round outwards: x from 1.5 to 3.5 touches columns 1 to 3, and y from 0.5 to 2.5
    // touches three pixels, whose first row is 8 - 3 = 5.
    QTest::newRow("fractions cover every touched pixel") << Rect(1.5, 0.5, 2, 2) << QRect(1, 5, 3, 3);
    QTest::newRow("clipped to the image") << Rect(-2, -2, 4, 4) << QRect(0, 6, 2, 2);
    QTest::newRow("outside") << Rect(20, 20, 1, 1) << QRect();
    QTest::newRow("empty") << Rect(3, 3, 0, 2) << QRect();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("not a number") << Rect(nan, 0, 2, 2) << QRect();
}

void PixelRectTest::rowOrder()
{
    QFETCH(Rect, imageRect);
    QFETCH(QRect, rows);
    QCOMPARE(platform::rowOrderPixelRect(imageRect, QSize(10, 8)), rows);
}

void PixelRectTest::croppingKeepsTheCornerThatWasAskedFor()
{
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(tl::test::quadrants(40, 20));
    // The bottom-left quadrant in y-up pixels is the blue one.
    const QImage bottomLeft = bitmap.cropped(Rect(0, 0, 20, 10)).toImage();
    QCOMPARE(bottomLeft.size(), QSize(20, 10));
    QCOMPARE(bottomLeft.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(bottomLeft.pixelColor(19, 9), QColor(Qt::blue));
    // Starting at y 10 of 20 means the upper half, rows 0 to 9, so the quadrant is the green one.
    const QImage topRight = bitmap.cropped(Rect(20, 10, 20, 10)).toImage();
    QCOMPARE(topRight.pixelColor(0, 0), QColor(Qt::green));
    QVERIFY(bitmap.cropped(Rect(50, 50, 5, 5)).isNull());
}
