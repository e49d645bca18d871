#include "tests/Tessellaray/Movie/TLMovieWindowGeometryTest.h"

#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using platform::Rect;
using platform::Size;

namespace {

// A movie window as its controller builds it, without a movie: the movie view above a bar of
// the controls' height in a hidden document window, the view showing the picture at the
// geometry's content size.
struct Window : TLMovieWindowGeometry::Host, TLMovieViewDelegate
{
    std::unique_ptr<TLDocumentWindow> window = std::make_unique<TLDocumentWindow>();
    TLMovieView *view = nullptr;
    TLMovieWindowGeometry geometry{*this};
    bool made = true;
    bool video = true;
    double toolbarHeight = 0;
    double barHeight = TLMovieGeometry::controlsHeight;

    explicit Window(Size movie)
    {
        auto *content = new QWidget(window.get());
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        view = new TLMovieView(content);
        view->setDelegate(this);
        column->addWidget(view, 1);
        auto *bar = new QWidget(content);
        bar->setFixedHeight(int(barHeight));
        column->addWidget(bar);
        window->setCentralWidget(content);
        // Near the top of the screen, where a window grows downward without meeting its edge.
        window->setFrame(Rect{100, 360, 200, 200}, false);
        geometry.setNaturalSize(movie);
        geometry.setCurrentSize(movie);
    }
    ~Window() override { view->setDelegate(nullptr); }

    platform::Window *geometryWindow() const override { return made ? window.get() : nullptr; }
    TLMovieView *geometryView() const override { return made ? view : nullptr; }
    bool geometryHasVideo() const override { return video; }
    double geometryBarHeight() const override { return barHeight; }
    double geometryToolbarHeight() const override { return toolbarHeight; }
    TLThumbnail *geometryThumbnail() const override { return nullptr; }

    Size contentSize() const override { return geometry.contentSize(); }
    platform::Menu *menu() const override { return nullptr; }
    void flashControls() override {}
    void cycleMovieControlsSelectedPart() override {}
    void showTimeForMovieControlsPart(int) override {}
    void scanBackward(QObject *) override {}
    void scanForward(QObject *) override {}
    void stopScanning(QObject *) override {}
    void skipBackward(QObject *) override {}
    void skipForward(QObject *) override {}
    QImage frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &) override { return {}; }

    Size content() const { return geometry.contentRectForFrameRect(window->frame()).size; }
    // The movie area's width over its height.
    double pictureShape() const
    {
        const Size area = content();
        return area.width / (area.height - barHeight);
    }
};

bool near(float a, float b)
{
    return std::fabs(a - b) < 0.02f;
}

} // namespace

void TLMovieWindowGeometryTest::theWindowFitsTheMovie()
{
    Window w(Size{320, 240});
    // The movie area is widened to 480 and keeps its height, above the bar.
    QCOMPARE(w.geometry.dimensions(), (TLMovieWindowGeometry::Dimensions{Size{320, 240}, Size{320, 240}}));
    QCOMPARE(w.content(), (Size{480, 276}));
    QCOMPARE(w.geometry.currentZoom(), 1.0f);
    // Asked for a larger movie area, the window grows from its top-left corner.
    const Rect before = w.window->frame();
    const Rect bigger = w.geometry.windowFrameForContentSize(Size{480, 360});
    QCOMPARE(w.geometry.contentRectForFrameRect(bigger).size, (Size{480, 396}));
    QCOMPARE(bigger.minX(), before.minX());
    QCOMPARE(bigger.maxY(), before.maxY());
    // The same movie again leaves the window alone; another one sizes it anew.
    w.geometry.sizeWindowToMovie(Size{320, 240});
    QCOMPARE(w.window->frame(), before);
    w.geometry.sizeWindowToMovie(Size{640, 360});
    QCOMPARE(w.geometry.contentSize(), (Size{640, 360}));
    QCOMPARE(w.content(), (Size{640, 396}));
    QCOMPARE(w.window->frame().maxY(), before.maxY());
}

void TLMovieWindowGeometryTest::zoomCommandsSizeThePicture()
{
    Window w(Size{160, 120});
    struct Step
    {
        const char *name;
        void (TLMovieWindowGeometry::*command)(QObject *);
        float zoom;
    };
    for (const Step &step : {Step{"bigger", &TLMovieWindowGeometry::makeBigger, 2.0f},
                             Step{"bigger again", &TLMovieWindowGeometry::makeBigger, 4.0f},
                             Step{"smaller", &TLMovieWindowGeometry::makeSmaller, 2.0f},
                             Step{"actual size", &TLMovieWindowGeometry::makeFullSize, 1.0f}}) {
        (w.geometry.*step.command)(nullptr);
        QVERIFY2(near(w.geometry.currentZoom(), step.zoom),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step.name)).arg(w.geometry.currentZoom())));
    }
    // A zoom menu item's tag is the zoom in per cent.
    QObject item;
    item.setProperty("tag", 50);
    w.geometry.setZoom(&item);
    QVERIFY(near(w.geometry.currentZoom(), 0.5f));
    // Filling the screen takes the largest size that fits it.
    w.geometry.fillScreen(nullptr);
    const float filled = w.geometry.currentZoom();
    QVERIFY2(filled > 1.0f, qPrintable(QString::number(filled)));
    w.geometry.makeBigger(nullptr);
    QVERIFY(w.geometry.currentZoom() <= filled + 0.02f);

    // Without a picture there is nothing to zoom.
    w.geometry.makeFullSize(nullptr);
    const Rect before = w.window->frame();
    w.video = false;
    w.geometry.makeBigger(nullptr);
    w.geometry.setZoomPercent(3.0f);
    QCOMPARE(w.window->frame(), before);
}

void TLMovieWindowGeometryTest::aQuarterTurnKeepsTheZoom()
{
    Window w(Size{160, 90});
    w.geometry.setZoomPercent(2.0f);
    const Rect before = w.window->frame();
    w.geometry.rotateRight(nullptr);
    QVERIFY(w.geometry.sideways());
    QCOMPARE(w.geometry.contentSize(), (Size{90, 160}));
    QCOMPARE(w.geometry.dimensions().natural, (Size{160, 90}));
    QVERIFY2(near(w.geometry.currentZoom(), 2.0f), qPrintable(QString::number(w.geometry.currentZoom())));
    QCOMPARE(w.window->frame().minX(), before.minX());
    QCOMPARE(w.window->frame().maxY(), before.maxY());
    // Flips while turned go across the screen's axes: the picture's other axis.
    w.geometry.flipHorizontal(nullptr);
    QVERIFY(w.geometry.transform().flippedVertical());
    QVERIFY(!w.geometry.transform().flippedHorizontal());
    // Back unturned, the window is as it was.
    w.geometry.removeTransformations(nullptr);
    QVERIFY(!w.geometry.transform().transformed());
    QCOMPARE(w.geometry.contentSize(), (Size{160, 90}));
    QVERIFY(near(w.geometry.currentZoom(), 2.0f));
    QCOMPARE(w.window->frame(), before);
}

void TLMovieWindowGeometryTest::aspectRatioReshapesThePicture()
{
    Window w(Size{160, 120});
    QSignalSpy reshaped(&w.geometry, &TLMovieWindowGeometry::aspectRatioChanged);
    w.geometry.setZoomPercent(2.0f);
    w.geometry.setMovieAspectRatioType(169);
    QCOMPARE(w.geometry.contentSize(), (Size{160, 90}));
    QVERIFY(near(w.geometry.currentZoom(), 2.0f));
    QCOMPARE(reshaped.size(), 1);
    // A tag outside the table, or the one already chosen, changes nothing.
    for (const int type : {12, 169}) {
        w.geometry.setMovieAspectRatioType(type);
        QCOMPARE(w.geometry.movieAspectRatioType(), 169);
        QCOMPARE(w.geometry.contentSize(), (Size{160, 90}));
        QCOMPARE(reshaped.size(), 1);
    }
    w.geometry.setMovieAspectRatioType(0);
    QCOMPARE(w.geometry.contentSize(), (Size{160, 120}));
    // Turned, the shape is the other way round.
    w.geometry.rotateRight(nullptr);
    w.geometry.setMovieAspectRatioType(43);
    QCOMPARE(w.geometry.contentSize(), (Size{120, 160}));
}

void TLMovieWindowGeometryTest::resizesKeepThePictureShape()
{
    Window w(Size{640, 360});
    w.geometry.setZoomPercent(0.75f);
    const Rect before = w.window->frame();
    QVERIFY(std::fabs(w.pictureShape() - 16.0 / 9.0) < 0.02);

    // A drag grabbed at the side follows the width, one at the top or bottom edge the height.
    w.geometry.windowWillStartLiveResize(platform::Point{before.maxX(), before.midY()});
    QVERIFY(w.geometry.resizePrefersWidth());
    const Size wider = w.geometry.windowWillResize(Size{before.size.width + 160, before.size.height});
    QVERIFY(wider.height > before.size.height + 80);
    w.geometry.windowWillStartLiveResize(platform::Point{before.midX(), before.minY() + 5});
    QVERIFY(!w.geometry.resizePrefersWidth());
    const Size taller = w.geometry.windowWillResize(Size{before.size.width, before.size.height + 90});
    QVERIFY(taller.width > before.size.width + 150);
    // The window manager gave another shape: the end of the drag brings the picture's back.
    w.window->setFrame(Rect{before.origin, Size{before.size.width + 200, before.size.height}}, false);
    w.geometry.windowDidEndLiveResize();
    QVERIFY(std::fabs(w.pictureShape() - 16.0 / 9.0) < 0.02);
    QCOMPARE(w.window->frame().maxY(), before.maxY());

    // A toolbar that goes without moving the window's edges leaves its height to the picture,
    // which widens with it; the top edge stays. One that moved the edges itself is left alone.
    w.geometry.setWindowFrame(before);
    w.toolbarHeight = 40;
    w.geometry.toolbarBoundsChanged(false);
    const Rect withToolbar = w.window->frame();
    QVERIFY(std::fabs(w.pictureShape() - 16.0 / 9.0) < 0.02);
    w.toolbarHeight = 0;
    w.geometry.toolbarBoundsChanged(true);
    QCOMPARE(w.window->frame(), withToolbar);
    w.geometry.toolbarBoundsChanged(false);
    QVERIFY(w.window->frame().size.width > withToolbar.size.width + 40);
    QCOMPARE(w.window->frame().maxY(), withToolbar.maxY());
    QVERIFY(std::fabs(w.pictureShape() - 16.0 / 9.0) < 0.02);
}

void TLMovieWindowGeometryTest::anUnmadeWindowIsLeftAlone()
{
    Window w(Size{160, 120});
    w.made = false;
    QVERIFY(!w.geometry.hasWindow());
    QCOMPARE(w.geometry.windowFrameForContentSize(Size{320, 240}), Rect());
    QCOMPARE(w.geometry.currentSize(), Size());
    const Rect before = w.window->frame();
    w.geometry.setZoomPercent(2.0f);
    w.geometry.fillScreen(nullptr);
    w.geometry.windowDidEndLiveResize();
    w.geometry.toolbarBoundsChanged(false);
    QCOMPARE(w.window->frame(), before);
    // The turn is kept for when the window comes.
    w.geometry.rotateLeft(nullptr);
    QCOMPARE(w.geometry.transform().rotation(), -90);
    QCOMPARE(w.geometry.contentSize(), (Size{120, 160}));
}
