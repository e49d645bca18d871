#include "tests/Tessellaray/Image/TLImageZoomTest.h"

#include "Tessellaray/Source/Image/TLImageZoom.h"

#include <QTest>

#include <optional>

using platform::Size;

Q_DECLARE_METATYPE(std::optional<platform::Size>)

void TLImageZoomTest::stepsArePowersOfTwoWithTheFitZoomBetween_data()
{
    QTest::addColumn<float>("current");
    QTest::addColumn<float>("fit");
    QTest::addColumn<bool>("bigger");
    QTest::addColumn<float>("expected");
    // A fit zoom far away from the steps plays no part in these rows.
    QTest::newRow("100% up") << 1.0f << 100.0f << true << 2.0f;
    QTest::newRow("100% down") << 1.0f << 100.0f << false << 0.5f;
    QTest::newRow("95% counts as 100% going up") << 0.95f << 100.0f << true << 2.0f;
    QTest::newRow("93% is below 100%") << 0.93f << 100.0f << true << 1.0f;
    QTest::newRow("105% counts as 100% going down") << 1.05f << 100.0f << false << 0.5f;
    QTest::newRow("110% is above 100%") << 1.10f << 100.0f << false << 1.0f;
    QTest::newRow("33% up") << 0.33f << 100.0f << true << 0.5f;
    QTest::newRow("33% down") << 0.33f << 100.0f << false << 0.25f;
    // The cap of 8 is applied when the zoom is set, so the step itself goes on.
    QTest::newRow("800% up") << 8.0f << 100.0f << true << 16.0f;
    QTest::newRow("zoom 0 stays 0") << 0.0f << 0.5f << true << 0.0f;
    QTest::newRow("zoom 0 stays 0 going down") << 0.0f << 0.5f << false << 0.0f;
    // The fit zoom is an extra stop between two powers, taken unrounded.
    QTest::newRow("fit 140% between 100% and 200%") << 1.0f << 1.4f << true << 1.4f;
    QTest::newRow("from the fit zoom on to 200%") << 1.4f << 1.4f << true << 2.0f;
    QTest::newRow("fit 0.6789 between 100% and 50%") << 1.0f << 0.6789f << false << 0.6789f;
    QTest::newRow("fit behind the current zoom is passed") << 1.0f << 0.6789f << true << 2.0f;
    QTest::newRow("fit equal to the target is the target") << 1.0f << 2.0f << true << 2.0f;
}

void TLImageZoomTest::stepsArePowersOfTwoWithTheFitZoomBetween()
{
    QFETCH(float, current);
    QFETCH(float, fit);
    QFETCH(bool, bigger);
    QFETCH(float, expected);
    QCOMPARE(TLImageZoom::nextZoom(current, fit, bigger), expected);
}

void TLImageZoomTest::viewSizeForZoom_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<Size>("content");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<std::optional<Size>>("expected");
    QTest::newRow("actual size") << 1.0f << Size{1000, 600} << false << std::optional(Size{1000, 600});
    QTest::newRow("half") << 0.5f << Size{1000, 600} << false << std::optional(Size{500, 300});
    QTest::newRow("capped at 800%") << 12.0f << Size{100, 50} << false << std::optional(Size{800, 400});
    // 2.5 by 1.5 points: each side rounds half to even.
    QTest::newRow("halves round to even") << 0.5f << Size{5, 3} << false << std::optional(Size{2, 2});
    // Content in on-screen orientation; the view keeps the unturned sides.
    QTest::newRow("sideways") << 0.5f << Size{600, 1000} << true << std::optional(Size{500, 300});
    QTest::newRow("zoom 0") << 0.0f << Size{1000, 600} << false << std::optional<Size>();
    QTest::newRow("no document yet") << 1.0f << Size{-1, -1} << false << std::optional<Size>();
    QTest::newRow("negative zoom") << -1.0f << Size{1000, 600} << false << std::optional<Size>();
}

void TLImageZoomTest::viewSizeForZoom()
{
    QFETCH(float, zoom);
    QFETCH(Size, content);
    QFETCH(bool, sideways);
    QFETCH(std::optional<Size>, expected);
    QCOMPARE(TLImageZoom::viewSizeForZoom(zoom, content, sideways), expected);
}

void TLImageZoomTest::fitZooms()
{
    // The smaller side ratio decides.
    QCOMPARE(TLImageZoom::fitZoom(Size{1400, 900}, Size{1000, 600}), 1.4f);
    QCOMPARE(TLImageZoom::fitZoom(Size{1440, 900}, Size{3000, 2000}), 0.45f);
    // A new window shows an image that fits at 100 % and reduces one that does not.
    QCOMPARE(TLImageZoom::fitZoomNoLargerThanActualSize(Size{1400, 900}, Size{1000, 600}), 1.0f);
    QCOMPARE(TLImageZoom::fitZoomNoLargerThanActualSize(Size{1440, 900}, Size{3000, 2000}), 0.45f);
    QCOMPARE(TLImageZoom::zoomOfSize(Size{300, 500}, Size{600, 1000}), 0.5f);
    QCOMPARE(TLImageZoom::zoomOfSize(Size{0, 0}, Size{600, 1000}), 0.0f);
    QCOMPARE(TLImageZoom::roundedToPercent(0.125f), 0.12f);
    QCOMPARE(TLImageZoom::roundedToPercent(0.375f), 0.38f);
}
