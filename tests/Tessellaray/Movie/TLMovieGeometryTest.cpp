#include "tests/Tessellaray/Movie/TLMovieGeometryTest.h"

#include "Tessellaray/Source/Movie/TLMovieGeometry.h"

#include <QTest>

#include <cmath>

using platform::Rect;
using platform::Size;

void TLMovieGeometryTest::windowContentFitsAndKeepsTheMinimum_data()
{
    QTest::addColumn<Size>("movie");
    QTest::addColumn<Size>("available");
    QTest::addColumn<double>("controls");
    QTest::addColumn<Size>("expected");
    // The minimum holds for each side on its own: a small movie is widened, not heightened.
    QTest::newRow("320 x 240") << Size{320, 240} << Size{1280, 1000} << 36.0 << Size{480, 276};
    QTest::newRow("640 x 360") << Size{640, 360} << Size{1280, 1000} << 36.0 << Size{640, 396};
    // Too big for the screen: scaled down to the space above the controls, proportions kept.
    QTest::newRow("4000 x 3000") << Size{4000, 3000} << Size{1280, 836} << 36.0 << Size{1066.6666666666667, 836};
    QTest::newRow("very wide") << Size{4000, 100} << Size{1000, 836} << 36.0 << Size{1000, 80};
    QTest::newRow("audio only") << Size{0, 0} << Size{1280, 1000} << 36.0 << Size{480, 80};
    QTest::newRow("bar hidden") << Size{320, 20} << Size{1280, 1000} << 0.0 << Size{480, 44};
}

void TLMovieGeometryTest::windowContentFitsAndKeepsTheMinimum()
{
    QFETCH(Size, movie);
    QFETCH(Size, available);
    QFETCH(double, controls);
    QFETCH(Size, expected);
    const Size content = TLMovieGeometry::windowContentSize(movie, available, controls);
    QVERIFY2(std::fabs(content.width - expected.width) < 1e-6 && std::fabs(content.height - expected.height) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2").arg(content.width).arg(content.height)));
    // The zoom button asks for the same content of a movie with a picture, and for the
    // smallest bar of one without.
    const bool picture = movie.width > 0;
    const Size ideal = TLMovieGeometry::idealContentSize(movie, picture, available, controls);
    QCOMPARE(ideal, picture ? content : (Size{480, controls + 44}));
}

void TLMovieGeometryTest::zoomStepsGoByPowersOfTwo_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<bool>("bigger");
    QTest::addColumn<float>("expected");
    QTest::newRow("100 % up") << 1.0f << true << 2.0f;
    QTest::newRow("195 % up") << 1.95f << true << 4.0f;
    QTest::newRow("95 % up skips 100 %") << 0.95f << true << 2.0f;
    QTest::newRow("150 % up") << 1.5f << true << 2.0f;
    QTest::newRow("100 % down") << 1.0f << false << 0.5f;
    QTest::newRow("50 % down") << 0.5f << false << 0.25f;
    QTest::newRow("105 % down skips 100 %") << 1.05f << false << 0.5f;
    QTest::newRow("300 % down") << 3.0f << false << 2.0f;
    // Taken to hundredths first: 199.6 % counts as 200 %.
    QTest::newRow("199.6 % up") << 1.996f << true << 4.0f;
}

void TLMovieGeometryTest::zoomStepsGoByPowersOfTwo()
{
    QFETCH(float, zoom);
    QFETCH(bool, bigger);
    QFETCH(float, expected);
    QCOMPARE(bigger ? TLMovieGeometry::biggerZoom(zoom) : TLMovieGeometry::smallerZoom(zoom), expected);
}

void TLMovieGeometryTest::zoomedSizeNeverGoesUnder44High()
{
    QCOMPARE(TLMovieGeometry::zoomedSize(Size{640, 360}, 0.5f), (Size{320, 180}));
    QCOMPARE(TLMovieGeometry::zoomedSize(Size{640, 360}, 2.0f), (Size{1280, 720}));
    // A very wide movie at a small zoom: 44 high, the width following the proportions.
    QCOMPARE(TLMovieGeometry::zoomedSize(Size{2000, 100}, 0.25f), (Size{880, 44}));
    QCOMPARE(TLMovieGeometry::currentZoom(Size{320, 180}, Size{640, 360}, true), 0.5f);
    // No picture, or no content size: always 100 %.
    QCOMPARE(TLMovieGeometry::currentZoom(Size{320, 180}, Size{640, 360}, false), 1.0f);
    QCOMPARE(TLMovieGeometry::currentZoom(Size{320, 180}, Size{0, 360}, true), 1.0f);
}

void TLMovieGeometryTest::fullScreenFrameFitsCentredAndNeverGrows()
{
    const Rect screen(0, 0, 1920, 1080);
    // Outside full screen: the size at the origin, 480 wide when it has no width.
    QCOMPARE(TLMovieGeometry::fullscreenFrame(Size{640, 360}, screen, false), Rect(0, 0, 640, 360));
    QCOMPARE(TLMovieGeometry::fullscreenFrame(Size{0, 0}, screen, false), Rect(0, 0, 480, 0));
    // In full screen: centred, not enlarged, fitted when too big, on whole points.
    QCOMPARE(TLMovieGeometry::fullscreenFrame(Size{640, 360}, screen, true), Rect(640, 360, 640, 360));
    QCOMPARE(TLMovieGeometry::fullscreenFrame(Size{3840, 1600}, screen, true), Rect(0, 140, 1920, 800));
}

void TLMovieGeometryTest::fillScreenOvershootsToTheLargestFit()
{
    // Twice the fit of 640 x 360 into 1280 x (1036 - 36): the frame steps bring it back.
    const float zoom = TLMovieGeometry::fillScreenZoom(Size{640, 360}, Size{1280, 1036}, 36);
    QCOMPARE(zoom, 4.0f);
    const Size wanted = TLMovieGeometry::zoomedSize(Size{640, 360}, zoom);
    QCOMPARE(TLMovieGeometry::windowContentSize(wanted, Size{1280, 1036}, 36), (Size{1280, 756}));
}

void TLMovieGeometryTest::frameImagesTakeTheChosenShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Size>("expected");
    QTest::newRow("own") << 0 << Size{640, 480};
    QTest::newRow("16:9") << 169 << Size{640, 360};
    QTest::newRow("4:3") << 43 << Size{640, 480};
    QTest::newRow("3:2") << 32 << Size{640, 427};
    QTest::newRow("5:4") << 54 << Size{640, 512};
    QTest::newRow("1.85:1") << 1851 << Size{640, 346};
    QTest::newRow("2.35:1") << 2351 << Size{640, 272};
    QTest::newRow("unknown tag") << 7 << Size{640, 640};
}

void TLMovieGeometryTest::frameImagesTakeTheChosenShape()
{
    QFETCH(int, type);
    QFETCH(Size, expected);
    QCOMPARE(TLMovieGeometry::frameImageSize(Size{640, 480}, type), expected);
}

void TLMovieGeometryTest::liveResizesKeepTheShape_data()
{
    QTest::addColumn<Size>("proposed");
    QTest::addColumn<bool>("prefersWidth");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<Size>("available");
    QTest::addColumn<Size>("expected");
    // A 640 x 360 movie under 36 points of controls.
    const Size screen{1280, 836};
    QTest::newRow("side edge: the width leads") << Size{800, 300} << true << true << screen << Size{800, 450};
    QTest::newRow("top edge: the height leads") << Size{800, 306} << false << true << screen << Size{480, 270};
    // Too big: cut on the axis with the smaller room, the shape kept.
    QTest::newRow("too big, the width cut") << Size{2000, 400} << true << true << screen << Size{1280, 720};
    QTest::newRow("too big, the height cut") << Size{1600, 400} << true << true << Size{2000, 836}
                                             << Size{1422.2222222222222, 800};
    QTest::newRow("never under 44 high") << Size{40, 50} << true << true << screen << Size{78.222222222222, 44};
    QTest::newRow("sound only") << Size{900, 500} << true << false << screen << Size{900, 44};
}

void TLMovieGeometryTest::liveResizesKeepTheShape()
{
    QFETCH(Size, proposed);
    QFETCH(bool, prefersWidth);
    QFETCH(bool, picture);
    QFETCH(Size, available);
    QFETCH(Size, expected);
    const Size movie =
        TLMovieGeometry::liveResizeMovieSize(proposed, Size{640, 360}, picture, prefersWidth, available, 36.0);
    QVERIFY2(std::fabs(movie.width - expected.width) < 1e-3 && std::fabs(movie.height - expected.height) < 1e-3,
             qPrintable(QStringLiteral("%1 x %2").arg(movie.width).arg(movie.height)));
}
