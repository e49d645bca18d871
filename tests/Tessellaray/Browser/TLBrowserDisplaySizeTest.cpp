/*
 * Checks the static size arithmetic of the browser's cells with fixed numbers, mostly from row
 * tables, so no window or screen is needed.
 */
#include "tests/Tessellaray/Browser/TLBrowserDisplaySizeTest.h"

#include "Tessellaray/Source/Browser/TLBrowserDisplaySize.h"

#include <QTest>

using Size = TLBrowserDisplaySize;

void TLBrowserDisplaySizeTest::itemSizes()
{
    // Modes 1 and 2 add 20 to the thumbnail both ways (128 + 20 = 148); mode 3 adds 310 more to
    // the width and keeps the height.
    QCOMPARE(Size::itemSizeForThumbSize(128, 1), QSize(148, 148));
    QCOMPARE(Size::itemSizeForThumbSize(128, 2), QSize(148, 148));
    QCOMPARE(Size::itemSizeForThumbSize(128, 3), QSize(458, 148));
}

void TLBrowserDisplaySizeTest::biggerAndSmaller_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bigger");
    QTest::addColumn<int>("smaller");
    // Limits 64 and 512.
    QTest::newRow("between steps") << 100 << 128 << 64;
    // A size already on a multiple of 64 moves a whole step, while one between steps, such as 100,
    // goes to the nearest multiple on that side.
    QTest::newRow("on a step") << 128 << 192 << 64;
    QTest::newRow("at the maximum") << 512 << 512 << 448;
    QTest::newRow("near the maximum") << 500 << 512 << 448;
    QTest::newRow("at the minimum") << 64 << 128 << 64;
    QTest::newRow("below the minimum") << 40 << 64 << 64;
}

void TLBrowserDisplaySizeTest::biggerAndSmaller()
{
    QFETCH(int, size);
    QFETCH(int, bigger);
    QFETCH(int, smaller);
    QCOMPARE(Size::biggerSize(size, 512), bigger);
    QCOMPARE(Size::smallerSize(size, 64), smaller);
}

void TLBrowserDisplaySizeTest::idealSize_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    // Two rows of 404-point cells and a spacing of 10 need 818 points.
    QTest::newRow("room for 384") << 818.0 << 1 << 384;
    QTest::newRow("a point short of 384") << 817.0 << 1 << 320;
    QTest::newRow("details mode is as tall") << 818.0 << 3 << 384;
    // Two cells of 148 and the spacing make 306, an exact fit.
    QTest::newRow("room for 128 only") << 306.0 << 1 << 128;
    QTest::newRow("too small for two rows of 128") << 200.0 << 1 << 64;
    // The smallest size is the floor even when nothing fits.
    QTest::newRow("no screen") << 0.0 << 1 << 64;
}

void TLBrowserDisplaySizeTest::idealSize()
{
    QFETCH(double, height);
    QFETCH(int, mode);
    QFETCH(int, size);
    QCOMPARE(Size::idealThumbSize(height, mode, 10), size);
}
