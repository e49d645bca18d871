/*
 * Checks the free functions for rects, points and sizes in a space where y grows upwards, so a
 * rect's origin is its bottom left corner. Tests with a table come in pairs: Qt Test runs the slot
 * ending in _data to fill the table, then calls its partner once for each row, where QFETCH reads
 * the columns by name. The tables also settle what the functions do on ties, zero sides, inverted
 * rects and rects too large for their bounds, so a changed row means a changed rule for callers.
 */
#include "tests/Shared/TLGeometryTest.h"

#include "Shared/TLGeometry.h"
#include "tests/Support/GeometryTestStrings.h"

#include <QTest>

#include <cstring>

using platform::Point;
using platform::Rect;
using platform::Size;

// With y upwards the top edge is at 20 + 40 = 60 and the right edge at 10 + 30 = 40. The swap
// exchanges the two sides and keeps the origin, so the rect does not turn about its centre.
void TLGeometryTest::cornersAndSwap()
{
    const Rect rect(10, 20, 30, 40);
    // The parentheses around the braces are needed: without them the preprocessor would split the
    // macro's arguments at the comma in the point.
    QCOMPARE(BottomLeftOfRect(rect), (Point{10, 20}));
    QCOMPARE(BottomRightOfRect(rect), (Point{40, 20}));
    QCOMPARE(TopLeftOfRect(rect), (Point{10, 60}));
    QCOMPARE(TopRightOfRect(rect), (Point{40, 60}));
    QCOMPARE(SwapWidthAndHeight(rect), Rect(10, 20, 40, 30));
}

// Each row gives one input with both its floored and its rounded form. In the last row the size is
// rounded on its own as well: 1.6 becomes 2, while rounding the corners 0.7 and 2.3 would leave a
// width of 2 - 1 = 1.
void TLGeometryTest::floorAndRound_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Rect>("floored");
    QTest::addColumn<Rect>("rounded");
    // A half goes to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2 and 3.5 to 4. Rounding
    // halves away from zero would give 1, 2, 3 and 4.
    QTest::newRow("halves go to even") << Rect(0.5, 1.5, 2.5, 3.5) << Rect(0, 1, 2, 3) << Rect(0, 2, 2, 4);
    // Flooring goes down, not towards zero, so -0.5 becomes -1. In rounding, -2.5 is a tie and
    // goes to -2, while -2.7 is none and goes to -3.
    QTest::newRow("negative") << Rect(-0.5, -1.5, -2.5, -2.7) << Rect(-1, -2, -3, -3) << Rect(0, -2, -2, -3);
    // Flooring the corners would give a width of 2 here.
    QTest::newRow("size floored on its own")
        << Rect(0.7, 0.7, 1.6, 1.6) << Rect(0, 0, 1, 1) << Rect(1, 1, 2, 2);
}

void TLGeometryTest::floorAndRound()
{
    QFETCH(Rect, rect);
    QFETCH(Rect, floored);
    QFETCH(Rect, rounded);
    QCOMPARE(FloorRect(rect), floored);
    // The point and size functions are held to the matching part of the same row, so they cannot
    // drift away from the rect functions.
    QCOMPARE(FloorPoint(rect.origin), floored.origin);
    QCOMPARE(RoundRect(rect), rounded);
    QCOMPARE(RoundSize(rect.size), rounded.size);
}

// The value is multiplied by ten to the power of places, rounded and divided again. Ties go away
// from zero here, unlike in RoundRect. The numbers need their decimal points, as an int streamed
// into a double column does not match its type and Qt Test rejects it.
void TLGeometryTest::roundTo_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("places");
    QTest::addColumn<double>("expected");
    // 2.125 has an exact binary form, so 212.5 is a true tie; it goes to 213, where rounding to
    // even would give 2.12.
    QTest::newRow("half away from zero") << 2.125 << 2.0 << 2.13;
    QTest::newRow("negative half") << -2.5 << 0.0 << -3.0;
    QTest::newRow("positive half") << 2.5 << 0.0 << 3.0;
    // Two negative places round to hundreds: 1250 becomes 12.5, then 13, then 1300.
    QTest::newRow("negative places") << 1250.0 << -2.0 << 1300.0;
    // 10^0.5 is the scale: 1.23456 * 3.1623 rounds to 4.
    QTest::newRow("fractional places") << 1.23456 << 0.5 << 1.2649110640673518;
}

void TLGeometryTest::roundTo()
{
    QFETCH(double, value);
    QFETCH(double, places);
    QFETCH(double, expected);
    // QCOMPARE allows a tiny relative difference between doubles, which the division by the scale
    // may leave.
    QCOMPARE(RoundTo(value, places), expected);
}

void TLGeometryTest::centering_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Rect>("bounds");
    QTest::addColumn<Rect>("centered");
    QTest::addColumn<Rect>("weighted");
    // Centred, x is 10 + (200 - 100) / 2 = 60 and y is 20 + (300 - 100) / 2 = 120. The weighted
    // form puts three quarters of the spare height below the rect: 20 + 0.75 * 200 = 170. Both
    // treat x alike.
    QTest::newRow("smaller; its own origin ignored") << Rect(500, 500, 100, 100) << Rect(10, 20, 200, 300)
                                                     << Rect(60, 120, 100, 100) << Rect(60, 170, 100, 100);
    // The spare height is negative here, 300 - 500 = -200, and the same formulas hold: -100
    // centred and -150 weighted. The rect hangs over the bounds and is not shrunk.
    QTest::newRow("taller than the bounds") << Rect(0, 0, 100, 500) << Rect(0, 0, 200, 300)
                                            << Rect(50, -100, 100, 500) << Rect(50, -150, 100, 500);
}

void TLGeometryTest::centering()
{
    QFETCH(Rect, rect);
    QFETCH(Rect, bounds);
    QFETCH(Rect, centered);
    QFETCH(Rect, weighted);
    QCOMPARE(CenterRect(rect, bounds), centered);
    QCOMPARE(CenterWeightRect(rect, bounds), weighted);
}

// Each coordinate is clamped by itself, and the maximum edges count as inside: (15, 20) lands on
// (10, 10).
void TLGeometryTest::constrainPoint_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Point>("expected");
    QTest::newRow("inside") << Point{5, 5} << Rect(0, 0, 10, 10) << Point{5, 5};
    QTest::newRow("below left") << Point{-5, -1} << Rect(0, 0, 10, 10) << Point{0, 0};
    QTest::newRow("above right") << Point{15, 20} << Rect(0, 0, 10, 10) << Point{10, 10};
    // A negative size puts the minimum at 10 and the maximum at 10 - 5 = 5. Raising 0 to 10 and
    // then lowering it to 5 gives 5; the other order would end at 10.
    QTest::newRow("maximum wins when the rect is inverted")
        << Point{0, 0} << Rect(10, 10, -5, -5) << Point{5, 5};
}

void TLGeometryTest::constrainPoint()
{
    QFETCH(Point, point);
    QFETCH(Rect, rect);
    QFETCH(Point, expected);
    QCOMPARE(ConstrainPoint(point, rect), expected);
}

// Pinning moves the rect and never resizes it. Past the upper right, x becomes 100 - 20 = 80, so
// that the maximum edges meet.
void TLGeometryTest::pinRectToRect_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Rect>("bounds");
    QTest::addColumn<Rect>("expected");
    QTest::newRow("inside") << Rect(10, 10, 20, 20) << Rect(0, 0, 100, 100) << Rect(10, 10, 20, 20);
    QTest::newRow("below left") << Rect(-10, -5, 20, 20) << Rect(0, 0, 100, 100) << Rect(0, 0, 20, 20);
    QTest::newRow("above right") << Rect(90, 95, 20, 20) << Rect(0, 0, 100, 100) << Rect(80, 80, 20, 20);
    // When both edges cannot fit, the maximum one wins, as in ConstrainPoint: 200 - 300 = -100
    // brings the right edges together and lets the left one hang over.
    QTest::newRow("wider than the bounds")
        << Rect(0, 0, 300, 50) << Rect(0, 0, 200, 100) << Rect(-100, 0, 300, 50);
    // Starting below the minimum must not change that rule: both axes still end at 200 - 300 =
    // -100 instead of stopping at 0.
    QTest::newRow("larger, from below left")
        << Rect(-50, -50, 300, 300) << Rect(0, 0, 200, 200) << Rect(-100, -100, 300, 300);
}

void TLGeometryTest::pinRectToRect()
{
    QFETCH(Rect, rect);
    QFETCH(Rect, bounds);
    QFETCH(Rect, expected);
    QCOMPARE(PinRectToRect(rect, bounds), expected);
}

// Top left means the largest y, so the height has to come off: 20 + 200 - 40 = 180 for the bounds
// and 60 - 40 = 20 for the point. The rect's own origin plays no part in either result.
void TLGeometryTest::pinToTopLeft()
{
    QCOMPARE(PinRectToTopLeft(Rect(5, 5, 30, 40), Rect(10, 20, 100, 200)), Rect(10, 180, 30, 40));
    QCOMPARE(PinRectToTopLeftPoint(Point{50, 60}, Rect(1, 2, 30, 40)), Rect(50, 20, 30, 40));
}

// One table serves five functions, named in the first column. Fitting uses the smaller of the two
// side factors and filling the larger. For landscape in square these are 400 / 100 = 4 and 400 /
// 50 = 8, which gives 400 by 200 or 800 by 400.
void TLGeometryTest::fitting_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Rect>("bounds");
    QTest::addColumn<bool>("center");
    QTest::addColumn<Rect>("expected");

    const Rect landscape(10, 10, 100, 50);
    const Rect square(20, 30, 400, 400);
    QTest::newRow("ScaleSize never enlarges") << "ScaleSize" << landscape << square << false << landscape;
    QTest::newRow("ScaleSize, too high")
        << "ScaleSize" << Rect(0, 0, 100, 500) << square << false << Rect(0, 0, 80, 400);
    QTest::newRow("ScaleSizeUp") << "ScaleSizeUp" << landscape << square << false << Rect(10, 10, 400, 200);
    QTest::newRow("ScaleRect shrinks")
        << "ScaleRect" << Rect(5, 5, 800, 400) << square << false << Rect(5, 5, 400, 200);
    // Centring happens after scaling: the halved 400 by 200 rect sits at x 20 + 0 and y 30 + (400
    // - 200) / 2 = 130. Without centring it keeps its origin (5, 5).
    QTest::newRow("ScaleRect shrinks, centred")
        << "ScaleRect" << Rect(5, 5, 800, 400) << square << true << Rect(20, 130, 400, 200);
    QTest::newRow("ScaleRect, fits already") << "ScaleRect" << landscape << square << false << landscape;
    // Centring applies even if nothing is scaled: x is 20 + 300 / 2 = 170 and y is 30 + 350 / 2 =
    // 205.
    QTest::newRow("ScaleRect, fits already, centred")
        << "ScaleRect" << landscape << square << true << Rect(170, 205, 100, 50);
    QTest::newRow("ScaleRectUp, centred")
        << "ScaleRectUp" << landscape << square << true << Rect(20, 130, 400, 200);
    QTest::newRow("ScaleRectUpFill") << "ScaleRectUpFill" << landscape << square << false
                                     << Rect(10, 10, 800, 400);
    QTest::newRow("ScaleRectUpFill, centred")
        << "ScaleRectUpFill" << landscape << square << true << Rect(20 - 200, 30, 800, 400);

    // A zero side anywhere returns the input, not even centred.
    QTest::newRow("ScaleSize, zero width")
        << "ScaleSize" << Rect(0, 0, 0, 500) << square << false << Rect(0, 0, 0, 500);
    QTest::newRow("ScaleSizeUp, zero bounds width")
        << "ScaleSizeUp" << landscape << Rect(0, 0, 0, 400) << false << landscape;
    QTest::newRow("ScaleRect, zero width")
        << "ScaleRect" << Rect(5, 5, 0, 50) << square << true << Rect(5, 5, 0, 50);
    QTest::newRow("ScaleRectUp, zero height")
        << "ScaleRectUp" << Rect(5, 5, 100, 0) << square << true << Rect(5, 5, 100, 0);
    QTest::newRow("ScaleRectUpFill, zero bounds height")
        << "ScaleRectUpFill" << landscape << Rect(0, 0, 400, 0) << true << landscape;

    // 3 by 5 into 0.6 by 1: the proportions compare equal, yet 0.6 / 3 and 1 / 5 differ in
    // the last bit. Fitting takes the height's factor then, filling the width's.
    const Rect tall(0, 0, 3, 5);
    // The expected sides below are written as products with the chosen factor, which shows whether
    // the width's or the height's quotient was used.
    const Rect tie(0, 0, 0.6, 1.0);
    QTest::newRow("ScaleSizeUp, tie")
        << "ScaleSizeUp" << tall << tie << false << Rect(0, 0, 3 * (1.0 / 5), 5 * (1.0 / 5));
    QTest::newRow("ScaleRectUpFill, tie")
        << "ScaleRectUpFill" << tall << tie << false << Rect(0, 0, 3 * (0.6 / 3), 5 * (0.6 / 3));
}

void TLGeometryTest::fitting()
{
    QFETCH(QString, function);
    QFETCH(Rect, rect);
    QFETCH(Rect, bounds);
    QFETCH(bool, center);
    QFETCH(Rect, expected);
    // The two size functions see and check sizes only, so the origins in their rows have no
    // effect.
    if (function == QLatin1String("ScaleSize"))
        QCOMPARE(ScaleSize(rect.size, bounds.size), expected.size);
    else if (function == QLatin1String("ScaleSizeUp"))
        QCOMPARE(ScaleSizeUp(rect.size, bounds.size), expected.size);
    else if (function == QLatin1String("ScaleRect"))
        QCOMPARE(ScaleRect(rect, bounds, center), expected);
    else if (function == QLatin1String("ScaleRectUp"))
        QCOMPARE(ScaleRectUp(rect, bounds, center), expected);
    else if (function == QLatin1String("ScaleRectUpFill"))
        QCOMPARE(ScaleRectUpFill(rect, bounds, center), expected);
    else
        QFAIL("unknown function in the table");
}

// Corner numbers name the corner that moves, and the opposite one stays: 1 is the minimum corner,
// 2 the one at maximum x and minimum y, 3 the maximum corner and 4 the one at minimum x and
// maximum y. With widthLeads the height follows from the width, otherwise the width from the
// height; then both shrink together until the moving edges stay within the bounds.
void TLGeometryTest::constrainAndPinWithAspectRatio_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<Rect>("bounds");
    QTest::addColumn<Size>("ratio");
    QTest::addColumn<int>("corner");
    QTest::addColumn<bool>("widthLeads");
    QTest::addColumn<Rect>("expected");

    const Rect selection(10, 10, 100, 40);
    // The width leads: 100 * 3 / 4 = 75 high, and 10 + 75 is below the top at 500.
    QTest::newRow("corner 3, room enough")
        << selection << Rect(0, 0, 500, 500) << Size{4, 3} << 3 << true << Rect(10, 10, 100, 75);
    // 75 high does not fit under the top at 60: 50 high, 66.7 rounded to 67 wide.
    QTest::newRow("corner 3, height limited")
        << selection << Rect(0, 0, 200, 60) << Size{4, 3} << 3 << true << Rect(10, 10, 67, 50);
    QTest::newRow("unknown corner counts as 3")
        << selection << Rect(0, 0, 200, 60) << Size{4, 3} << 0 << true << Rect(10, 10, 67, 50);
    // The maximum corner (150, 90) stays; the bottom stops at the bounds' minimum y.
    QTest::newRow("corner 1, height limited")
        << Rect(50, 50, 100, 40) << Rect(0, 0, 200, 200) << Size{1, 1} << 1 << true << Rect(60, 0, 90, 90);
    // (50, 90) stays; the right edge stops at 120.
    QTest::newRow("corner 2, width limited")
        << Rect(50, 50, 100, 40) << Rect(0, 0, 120, 200) << Size{2, 1} << 2 << false << Rect(50, 55, 70, 35);
    // (150, 50) stays; the left edge stops at 100.
    QTest::newRow("corner 4, width limited") << Rect(50, 50, 100, 40) << Rect(100, 0, 300, 300) << Size{2, 1}
                                             << 4 << false << Rect(100, 50, 50, 25);
    // The derived height is 5 / 2 = 2.5, a tie that goes to 2; in the next row 7 / 2 = 3.5 goes to
    // 4.
    QTest::newRow("half rounds down to even")
        << Rect(0, 0, 5, 1) << Rect(0, 0, 100, 100) << Size{2, 1} << 3 << true << Rect(0, 0, 5, 2);
    QTest::newRow("half rounds up to even")
        << Rect(0, 0, 7, 1) << Rect(0, 0, 100, 100) << Size{2, 1} << 3 << true << Rect(0, 0, 7, 4);
    // Corner 1 keeps the top at 0.5 + 10 = 10.5, so a height of 5 puts the bottom at 5.5. Only the
    // size is rounded, as rounding the origin would shift the fixed corner.
    QTest::newRow("origin not rounded")
        << Rect(0.5, 0.5, 10, 10) << Rect(0, 0, 100, 100) << Size{2, 1} << 1 << true << Rect(0.5, 5.5, 10, 5);
    // The rectangle starts right of the bounds: the room is 100, not -100.
    QTest::newRow("room is a magnitude") << Rect(300, 10, 100, 150) << Rect(0, 0, 200, 200) << Size{1, 1} << 3
                                         << false << Rect(300, 10, 100, 100);
    QTest::newRow("no ratio leaves it alone")
        << selection << Rect(0, 0, 500, 500) << Size{0, 0} << 3 << true << selection;
    QTest::newRow("ratio without a height")
        << selection << Rect(0, 0, 500, 500) << Size{4, 0} << 1 << false << selection;
}

void TLGeometryTest::constrainAndPinWithAspectRatio()
{
    QFETCH(Rect, rect);
    QFETCH(Rect, bounds);
    QFETCH(Size, ratio);
    QFETCH(int, corner);
    QFETCH(bool, widthLeads);
    QFETCH(Rect, expected);
    QCOMPARE(ConstrainAndPinRectWithAspectRatio(rect, bounds, ratio, corner, widthLeads), expected);
}

// The ratio cannot be read off the tag's digits: 34 gives 3 by 4, but 57 gives 7 by 5 and 916
// gives 40 by 71. The tags 0, 46 and -2 all give 6 by 4. The presets run with a frame to show that
// it does not affect them.
void TLGeometryTest::aspectRatioFromTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("withFrame");
    QTest::addColumn<Size>("expected");
    const struct
    {
        int tag;
        Size ratio;
    } presets[] = {{11, {1, 1}},    {23, {2, 3}},     {34, {3, 4}},   {43, {4, 3}},   {57, {7, 5}},
                   {64, {4, 6}},    {75, {5, 7}},     {108, {8, 10}}, {169, {16, 9}}, {810, {10, 8}},
                   {916, {40, 71}}, {1610, {16, 10}}, {0, {6, 4}},    {46, {6, 4}},   {-2, {6, 4}}};
    for (const auto &preset : presets)
        QTest::addRow("tag %d", preset.tag) << preset.tag << true << preset.ratio;
    QTest::newRow("1 is the given size") << 1 << false << Size{3000, 2000};
    QTest::newRow("-1 is the frame's size") << -1 << true << Size{1920, 1080};
    // A missing frame gives a zero size, which ConstrainAndPinRectWithAspectRatio answers by
    // leaving its rect alone.
    QTest::newRow("-1 without a frame") << -1 << false << Size{0, 0};
}

void TLGeometryTest::aspectRatioFromTag()
{
    QFETCH(int, tag);
    QFETCH(bool, withFrame);
    QFETCH(Size, expected);
    const Rect frame(100, 50, 1920, 1080);
    QCOMPARE(AspectRatioFromTag(tag, withFrame ? &frame : nullptr, Size{3000, 2000}), expected);
}

// The four fields are signed 16-bit numbers, so 0xFF38 must come out as 65336 - 65536 = -200. On a
// little-endian host the top reads as 0x2800 until it is swapped.
void TLGeometryTest::swapsStoredQuickDrawRect()
{
    // top 40, left 10, bottom 140, right -200, each most significant byte first.
    const unsigned char stored[8] = {0x00, 0x28, 0x00, 0x0A, 0x00, 0x8C, 0xFF, 0x38};
    TLQDRect rect;
    // Copying the bytes avoids reading the array through a pointer of another type. The struct
    // must be exactly as long as the eight stored bytes.
    std::memcpy(&rect, stored, sizeof rect);
    const TLQDRect host = SwapBigQDRectToHost(rect);
    QCOMPARE(host.top, qint16(40));
    QCOMPARE(host.left, qint16(10));
    QCOMPARE(host.bottom, qint16(140));
    QCOMPARE(host.right, qint16(-200));
}
