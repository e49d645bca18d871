/*
 * Checks how the image view tiles, draws, caches and announces its content. Most tests open an
 * ImageViewFixture, move or zoom it, and then let either displayIfNeeded() or the event loop draw.
 * The pattern delegate plays two parts: its list of source rectangles shows what the view asked
 * for, and colorAt() gives the colour a grabbed pixel must have. Positions in the view count y
 * upwards while grabbed images count rows downwards, so pixel checks convert between the two.
 */
#include "tests/Tessellaray/Image/TLImageViewTest.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "tests/Tessellaray/Image/ImageViewFixture.h"

#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A rectangle as text, so that it can be a key in QHash and QSet and also be printed as the
// failure message.
QString key(const Rect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.minX()).arg(rect.minY()).arg(rect.size.width).arg(rect.size.height);
}

// How many times each source rectangle was drawn.
QHash<QString, int> drawCounts(const PatternDelegate &delegate)
{
    QHash<QString, int> counts;
    for (const Rect &source : delegate.sources)
        ++counts[key(source)];
    return counts;
}

} // namespace

// Tiling starts above 2000 points in either direction, so exactly 2000 still uses one bitmap. Both
// sides are tried alone, 2000.5 wide and then 2001 high, because one long side is enough.
void TLImageViewTest::tilingFollowsTheContentSize()
{
    TLImageView view;
    view.setScalesToFit(false);
    view.setContentSize({2000, 2000});
    QVERIFY(!view.tiled());
    view.setContentSize({2000.5, 10});
    QVERIFY(view.tiled());
    view.setContentSize({10, 2001});
    QVERIFY(view.tiled());
    // Tiles are 1024 points wide and high: 10 points need one column, and 2001 points need two
    // rows.
    QCOMPARE(view.tiles().cols(), 1);
    QCOMPARE(view.tiles().rows(), 2);
    view.setContentSize({2000, 2000});
    QVERIFY(!view.tiled());
    // Going back under the limit must also empty the grid, not just turn tiling off.
    QCOMPARE(view.tiles().rows(), 0);
}

// The last row and column are cut to what is left of the content: 2049 is 1024 + 1024 + 1, so the
// third tile is 1 point wide. Fractions are kept too, as 2500.5 - 2048 leaves 452.5.
void TLImageViewTest::tileGridCoversTheContent()
{
    TLImageView view;
    view.setContentSize({2049, 10});
    const TLImageTiles &tiles = view.tiles();
    QCOMPARE(tiles.rows(), 1);
    QCOMPARE(tiles.cols(), 3);
    QCOMPARE(tiles.boundsOfTile(0, 0), Rect(0, 0, 1024, 10));
    QCOMPARE(tiles.boundsOfTile(0, 1), Rect(1024, 0, 1024, 10));
    QCOMPARE(tiles.boundsOfTile(0, 2), Rect(2048, 0, 1, 10));
    // Laying out the grid makes no bitmaps. Nothing has been drawn here, so looking up a tile
    // finds none.
    QCOMPARE(tiles.existingTile(0, 0), nullptr);

    view.setContentSize({3000, 2500.5});
    QCOMPARE(view.tiles().rows(), 3);
    QCOMPARE(view.tiles().boundsOfTile(2, 2), Rect(2048, 2048, 952, 452.5));

    // With no height there is nothing to cover, so the columns go to zero as well, although the
    // width alone would need three.
    view.setContentSize({3000, 0});
    QCOMPARE(view.tiles().rows(), 0);
    QCOMPARE(view.tiles().cols(), 0);
}

// A new size posts once at once and once more from the layout that follows. Setting the same size
// again posts nothing, which keeps observers that react by setting the size from going round in
// circles.
void TLImageViewTest::sizeChangesAreAnnounced()
{
    TLImageView view;
    view.setScalesToFit(false);
    QObject owner;
    int posted = 0;
    // Observing with the view as the sender keeps notifications from other image views out of the
    // count.
    platform::NotificationCenter::defaultCenter()->addObserver(&owner, TLImageSizeChanged, &view,
                                                               [&posted](const platform::Notification &) { ++posted; });
    view.setContentSize({300, 200});
    QCOMPARE(posted, 1);
    view.setContentSize({300, 200});
    QCOMPARE(posted, 1);
    view.layoutIfNeeded();
    QCOMPARE(posted, 2);

    // While layout is suspended only the size change itself is announced.
    view.setSuspendLayout(true);
    view.setContentSize({400, 200});
    view.layoutIfNeeded();
    QCOMPARE(posted, 3);
    view.setSuspendLayout(false);
}

void TLImageViewTest::scalingToFitShowsOneBitmap()
{
    PatternDelegate delegate(6400, 4800, 64);
    TLImageView view;
    view.resize(640, 400);
    view.setScalesToFit(false);
    view.setDelegate(&delegate);
    view.setContentSize(delegate.zoomedSize());
    QVERIFY(view.tiled());

    view.setScalesToFit(true);
    QVERIFY(!view.tiled());
    // Turning the fit off does not bring tiling back by itself: the content size is still 6400 by
    // 4800 here, yet the view stays with one bitmap.
    view.setScalesToFit(false);
    QVERIFY(!view.tiled());
    view.setScalesToFit(true);

    // Fitted into 640 by 400, the picture is 533.33 by 400 and the content size follows it
    // (grown to whole pixels).
    view.layoutIfNeeded();
    QCOMPARE(view.contentSize(), (Size{534, 400}));
    // Forgets earlier requests, so that the list compared below holds just the one draw of the
    // whole picture made for the fitted size.
    delegate.sources.clear();
    view.displayIfNeeded();
    QCOMPARE(delegate.sources, (QList<Rect>{Rect(0, 0, 6400, 4800)}));
    view.setDelegate(nullptr);
}

// Goes back to places already seen, so the repeated visits must be served from the cache: a second
// request for the same source rectangle fails the test.
void TLImageViewTest::scrollingDrawsEachTileOnce()
{
    ImageViewFixture window(6400, 4800, 64, 1, TLTransform(), QSize(800, 600));
    QVERIFY(window.view->tiled());
    QVERIFY(window.view->isDisplayComplete());
    // The furthest point is 5600,4200 because 6400 - 800 and 4800 - 600 leave that much room to
    // scroll. At 3000,2000 the window spans x 3000 to 3800 and crosses the tile edge at 3072;
    // counted from the bottom it spans y 2200 to 2800, inside the one row from 2048 to 3072. That
    // gives the two middle tiles.
    for (const Point &point : {Point{3000, 2000}, Point{0, 0}, Point{3000, 2000}, Point{5600, 4200}, Point{0, 0}}) {
        window.clip->scrollToPoint(point);
        window.view->displayIfNeeded();
        QVERIFY(window.view->isDisplayComplete());
        // Grabbing paints the view, so this also shows that painting finished tiles asks the
        // delegate for nothing more.
        QVERIFY(!window.view->grab().isNull());
    }
    const QHash<QString, int> counts = drawCounts(window.delegate);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    // Only the tiles that came into view: one at the top-left, two in the middle and two at the
    // bottom-right; the coarse picture at most once, for tiles a paint left for later.
    QHash<QString, int> tiles = counts;
    // The coarse picture is recognised by its source, the whole picture. Removing it leaves the
    // same five tiles whether or not it was drawn.
    tiles.remove(key(Rect(0, 0, 6400, 4800)));
    QCOMPARE(tiles.size(), 1 + 2 + 2);
}

// Calls no displayIfNeeded() after scrolling, since that would draw the tiles directly and hide a
// paint path that never finishes.
void TLImageViewTest::paintingAloneCompletesTheDisplay()
{
    ImageViewFixture window(20000, 15000, 512, 1, TLTransform(), QSize(800, 600));
    // The spy has to exist before the scroll, or a completion signalled early would be missed.
    QSignalSpy completed(window.view, &TLImageView::displayCompleted);
    // Somewhere new: only paint events draw the tiles there, a few at a time.
    window.clip->scrollToPoint({9000, 7000});
    QVERIFY(!window.view->isDisplayComplete());
    QTRY_VERIFY(completed.count() > 0);
    QVERIFY(window.view->isDisplayComplete());
    // The coarse picture once, then each tile in view once.
    const QHash<QString, int> counts = drawCounts(window.delegate);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
}

// 600 by 400 stays under the tiling limit and 6400 by 4800 is over it, so waiting is tried on both
// ways of drawing.
void TLImageViewTest::aDecodingDelegateIsWaitedFor_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("one bitmap") << 600.0 << 400.0;
    QTest::newRow("tiles") << 6400.0 << 4800.0;
}

void TLImageViewTest::aDecodingDelegateIsWaitedFor()
{
    QFETCH(double, width);
    QFETCH(double, height);
    ImageViewFixture window(width, height, 64, 1, TLTransform(), QSize(800, 600));
    // Set before refresh(), so that the redraw it calls for meets a delegate that cannot deliver
    // yet.
    window.delegate.ready = false;
    window.view->refresh();
    QSignalSpy completed(window.view, &TLImageView::displayCompleted);
    window.view->displayIfNeeded();
    QVERIFY(window.view->isWaitingForContent());
    QVERIFY(!window.view->isDisplayComplete());
    // A delegate that is decoding is not asked again and again meanwhile: once the paints
    // already asked for are done, the window stays idle.
    QTest::qWait(50);
    const qsizetype asked = window.delegate.sources.size();
    QTest::qWait(100);
    QCOMPARE(window.delegate.sources.size(), asked);
    QCOMPARE(completed.count(), 0);

    window.delegate.ready = true;
    // Changing the flag tells the view nothing. This call is what makes it ask again, as it does
    // not poll while it waits.
    window.view->contentBecameReady();
    QTRY_VERIFY(completed.count() > 0);
    QVERIFY(window.view->isDisplayComplete());
    QVERIFY(!window.view->isWaitingForContent());
}

void TLImageViewTest::zoomingDrawsTheVisibleTilesAnew()
{
    ImageViewFixture window(6400, 4800, 64, 1, TLTransform(), QSize(800, 600));
    // Scrolls past the end to land at the bottom. Tiles are laid from the bottom, and at zoom 2
    // the height of 9600 holds nine full rows and one of 384, so the top row would not show the
    // 512 pixels expected below.
    window.clip->scrollToPoint({0, 99999});
    window.view->displayIfNeeded();
    const qsizetype before = window.delegate.sources.size();
    window.zoomTo(2);
    QVERIFY(window.view->isDisplayComplete());
    // Requests are appended, so everything from the old length onwards was made by the zoom.
    const QList<Rect> drawn = window.delegate.sources.mid(before);
    QVERIFY(!drawn.isEmpty());
    // Tiles of 1024 points at zoom 2 show 512 pixels of the picture; the coarse one is kept.
    for (const Rect &source : drawn) {
        // Also catches a new draw of the coarse picture, whose source is 6400 by 4800.
        QVERIFY2(source.size.width == 512 && source.size.height == 512, qPrintable(key(source)));
        QVERIFY2(std::fmod(source.minX(), 512) == 0 && std::fmod(source.minY(), 512) == 0, qPrintable(key(source)));
    }
}

// Starts from different zooms because the old content differs: at 0.1 the picture is 800 by 800
// and fits one bitmap, while at 0.5 and 2 it is 4000 and 16000 points wide and is tiled.
void TLImageViewTest::actualSizeDrawsWhatComesIntoView_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    QTest::addColumn<bool>("decoding");

    // Where the window was scrolled to before Actual Size, as fractions of the room to scroll.
    QTest::newRow("top-left, from 50 %") << 0.5f << 0.0 << 0.0 << false;
    QTest::newRow("centre, from 50 %") << 0.5f << 0.5 << 0.5 << false;
    QTest::newRow("right edge, from 50 %") << 0.5f << 1.0 << 0.5 << false;
    QTest::newRow("bottom edge, from 50 %") << 0.5f << 0.5 << 1.0 << false;
    QTest::newRow("right edge, from 200 %") << 2.0f << 1.0 << 0.0 << false;
    QTest::newRow("bottom-right, from 200 %") << 2.0f << 1.0 << 1.0 << false;
    QTest::newRow("bottom-right, from fit") << 0.1f << 1.0 << 1.0 << false;
    QTest::newRow("right edge, from 50 %, decoding") << 0.5f << 1.0 << 0.5 << true;
    QTest::newRow("bottom-right, from 200 %, decoding") << 2.0f << 1.0 << 1.0 << true;
}

void TLImageViewTest::actualSizeDrawsWhatComesIntoView()
{
    QFETCH(float, from);
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(bool, decoding);

    const QSize viewport(800, 600);
    ImageViewFixture window(8000, 8000, 64, from, TLTransform(), viewport);
    const Size before = window.view->frame().size;
    // The room to scroll is the view less the window. From 50 % that is 4000 - 800 = 3200 across
    // and 4000 - 600 = 3400 down, so "right edge" scrolls to x 3200.
    const Size room{before.width - viewport.width(), before.height - viewport.height()};
    window.clip->scrollToPoint({room.width * across, room.height * down});
    window.view->displayIfNeeded();

    // Actual Size as the window controller does it; from here on only the event loop draws,
    // as it does in the program.
    window.delegate.ready = !decoding;
    window.delegate.setZoom(1);
    window.view->setContentSize(window.delegate.zoomedSize());
    window.view->sizeViewToEnclosingClipView();
    if (decoding) {
        // Until the pixels are there, the view shows what it has, or says that it is loading:
        // never the bare background.
        QTRY_VERIFY(window.view->isWaitingForContent());
        QVERIFY(!window.view->isDisplayComplete());
        const QImage waiting = window.area->grab().toImage();
        const QColor background = window.view->palette().color(QPalette::Window);
        bool somethingShows = false;
        // Samples 49 points, from 100,75 to 700,525. One that differs from the background is
        // enough, since a loading message may cover only a small part.
        for (int y = 1; y < 8; ++y)
            for (int x = 1; x < 8; ++x)
                somethingShows = somethingShows || waiting.pixelColor(x * 100, y * 75) != background;
        QVERIFY(somethingShows);
        window.delegate.ready = true;
        window.view->contentBecameReady();
    }
    QTRY_VERIFY(window.view->isDisplayComplete());

    // What the window shows is the picture wherever it is looked at, the edges included.
    const QImage shown = window.area->grab().toImage();
    const Rect visible = window.view->visibleRect();
    const Rect frame = window.view->contentFrame();
    const int inset = 3;
    const QPoint middle(viewport.width() / 2, viewport.height() / 2);
    // With an inset of 3 this is pixel 796,596 of an 800 by 600 window, leaving three pixels to
    // the right and below.
    const QPoint corner(viewport.width() - inset - 1, viewport.height() - inset - 1);
    for (const QPoint &pixel : {QPoint(inset, inset), middle, corner}) {
        // The pixel's centre in the view (y up), then in the picture.
        const Point inView{visible.minX() + pixel.x() + 0.5, visible.maxY() - pixel.y() - 0.5};
        const Point inPicture{inView.x - frame.minX(), inView.y - frame.minY()};
        // The window may show a margin around the picture, where the delegate has no colour to
        // compare with.
        if (inPicture.x < 0 || inPicture.y < 0 || inPicture.x > 8000 || inPicture.y > 8000)
            continue;
        const QColor got = shown.pixelColor(pixel);
        // At zoom 1 a point in the view is one pixel of the picture, so the position needs no
        // scaling and the colours are compared exactly.
        const QColor expected = window.delegate.colorAt(inPicture.x, inPicture.y);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("at %1,%2: got %3, expected %4")
                                                 .arg(pixel.x())
                                                 .arg(pixel.y())
                                                 .arg(got.name(), expected.name())));
    }
}

void TLImageViewTest::refreshDrawsTilesAnew()
{
    ImageViewFixture window(6400, 4800, 64, 1, TLTransform(), QSize(800, 600));
    const QSet<QString> first(drawCounts(window.delegate).keyBegin(), drawCounts(window.delegate).keyEnd());
    // Cleared so that the requests counted below come from the refresh alone. If there were none,
    // the view would still be using its old tiles.
    window.delegate.sources.clear();
    window.view->refresh();
    window.view->displayIfNeeded();
    const QHash<QString, int> again = drawCounts(window.delegate);
    QVERIFY(!again.isEmpty());
    for (auto it = again.begin(); it != again.end(); ++it)
        QVERIFY2(first.contains(it.key()), qPrintable(it.key()));
}

// The limit of 24 MiB holds six tiles of 4 MiB. A window of 800 by 600 touches at most four, so
// those in view fit while older ones have to go.
void TLImageViewTest::tileCacheStaysBoundedAtZoom8()
{
    // 300 megapixels at zoom 8: about 18,500 tiles of 4 MiB each if all were kept.
    const qint64 limit = 24ll * 1024 * 1024;
    ImageViewFixture window(20000, 15000, 2048, 8, TLTransform(), QSize(800, 600));
    window.view->setTileCacheLimit(limit);
    QCOMPARE(window.view->frame().size, (Size{160000, 120000}));
    for (int step = 0; step < 30; ++step) {
        // Each step moves 1500 by 1100 points, more than the window's own size, so no two stops
        // overlap and new tiles are needed all the way.
        window.clip->scrollToPoint({step * 1500.0, step * 1100.0});
        window.view->displayIfNeeded();
        QVERIFY(window.view->isDisplayComplete());
        QVERIFY2(window.view->tiles().byteCount() <= limit, qPrintable(QString::number(window.view->tiles().byteCount())));
    }
    // Far more tiles were drawn than the cache holds: old ones made room.
    QVERIFY(window.delegate.sources.size() > 2 * limit / (1024 * 1024 * 4));
}

// The picture is 320 by 192, so only the rows at zoom 8 are tiled: 2560 points exceed the limit,
// while 640 at zoom 2 do not.
void TLImageViewTest::paintedPixelsMatchThePicture_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");

    QTest::newRow("zoom 1") << 1.0f << 0 << false << false;
    QTest::newRow("zoom 2") << 2.0f << 0 << false << false;
    QTest::newRow("zoom 0.5") << 0.5f << 0 << false << false;
    QTest::newRow("zoom 8, tiled") << 8.0f << 0 << false << false;
    QTest::newRow("rotation 90") << 1.0f << 90 << false << false;
    QTest::newRow("rotation -90, tiled") << 8.0f << -90 << false << false;
    QTest::newRow("rotation 180") << 1.0f << 180 << false << false;
    QTest::newRow("flipped horizontally") << 1.0f << 0 << true << false;
    QTest::newRow("flipped vertically, tiled") << 8.0f << 0 << false << true;
    QTest::newRow("flipped and turned") << 2.0f << 90 << true << false;
}

// Works out where the centre of each pattern cell should appear and compares the colour there, so
// a wrong order of mirroring and turning shows up as a wrong cell.
void TLImageViewTest::paintedPixelsMatchThePicture()
{
    QFETCH(float, zoom);
    QFETCH(int, rotation);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);

    const double width = 320, height = 192;
    const int cell = 16;
    TLTransform transform;
    transform.setRotation(rotation);
    transform.setFlippedHorizontal(flipH);
    transform.setFlippedVertical(flipV);
    ImageViewFixture window(width, height, cell, zoom, transform, QSize(500, 400));
    // Somewhere in the middle, across tile edges when tiled.
    window.view->scrollPoint({1000, window.view->height() - 600.0});
    window.view->displayIfNeeded();
    QVERIFY(window.view->isDisplayComplete());
    const QImage shown = window.view->grab().toImage();
    const Rect frame = window.view->contentFrame();
    // Keeps samples two points away from the edge of what is visible.
    const Rect visible = window.view->visibleRect().insetBy(2, 2);
    const double w = width * zoom, h = height * zoom;

    int checked = 0;
    for (int cy = 0; cy < height / cell; ++cy) {
        for (int cx = 0; cx < width / cell; ++cx) {
            const double u = (cx + 0.5) * cell, v = (cy + 0.5) * cell;
            // Mirror first, then turn; 90 turns clockwise on screen.
            double x = u * zoom, y = v * zoom;
            if (flipH)
                x = w - x;
            if (flipV)
                y = h - y;
            // Quarter turns swap the sides, so the result lies in a frame h wide and w high. For
            // the first cell at zoom 2, flipped and turned by 90: u and v are 8, x and y are 16,
            // the flip makes x 640 - 16 = 624, and the turn gives 16, 640 - 624 = 16.
            Point display{x, y};
            if (rotation == 90)
                display = {y, w - x};
            else if (rotation == -90)
                display = {h - y, x};
            else if (rotation == 180)
                display = {w - x, h - y};
            const Point inView{frame.minX() + display.x, frame.minY() + display.y};
            if (!visible.contains(inView))
                continue;
            const QPoint pixel(int(std::floor(inView.x)), int(std::floor(window.view->height() - inView.y)));
            const QColor got = shown.pixelColor(pixel);
            const QColor expected = window.delegate.colorAt(u, v);
            const bool close = std::abs(got.red() - expected.red()) <= 2 && std::abs(got.green() - expected.green()) <= 2
                               && std::abs(got.blue() - expected.blue()) <= 2;
            QVERIFY2(close, qPrintable(QStringLiteral("cell %1,%2 at %3,%4: got %5, expected %6")
                                           .arg(cx)
                                           .arg(cy)
                                           .arg(pixel.x())
                                           .arg(pixel.y())
                                           .arg(got.name(), expected.name())));
            ++checked;
        }
    }
    // Cells out of view are skipped, so without this a run that compared nothing would pass.
    QVERIFY(checked >= 4);
}

// Natural frames are in picture pixels and display frames in zoomed points. At zoom 2,
// 10,10,100,50 becomes 20,20,200,100, and the 64 by 32 display frame set later comes back as 32 by
// 16.
void TLImageViewTest::selectionFollowsZoomAndIsAnnounced()
{
    ImageViewFixture window(320, 192, 16, 2, TLTransform(), QSize(500, 400));
    QObject owner;
    int posted = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(&owner, TLImageSelectionChanged, window.view,
                                                               [&posted](const platform::Notification &) { ++posted; });
    QVERIFY(window.view->selectionLayerHidden());
    window.view->setSelectionNaturalFrame(Rect(10, 10, 100, 50));
    QCOMPARE(posted, 1);
    QVERIFY(!window.view->selectionLayerHidden());
    QCOMPARE(window.view->selectionDisplayFrame(), Rect(20, 20, 200, 100));
    // The point is the centre of the display frame: 20 + 200 / 2 and 20 + 100 / 2.
    QCOMPARE(window.view->pointInSelection({120, 70}), 100);

    window.view->setSelectionDisplayFrame(Rect(0, 0, 64, 32));
    QCOMPARE(window.view->selectionNaturalFrame(), Rect(0, 0, 32, 16));

    // Drawn over the picture: outside the selection is dimmed.
    window.view->displayIfNeeded();
    const QImage shown = window.view->grab().toImage();
    const Rect frame = window.view->contentFrame();
    // Lies 200,150 into the content, clear of the 64 by 32 selection. Divided by the zoom of 2 it
    // is 100,75 in the picture, where the undimmed colour is read.
    const QPoint outside(int(frame.minX() + 200), int(window.view->height() - frame.minY() - 150));
    const QColor picture = window.delegate.colorAt(100, 75);
    QVERIFY(shown.pixelColor(outside).red() < picture.red() || shown.pixelColor(outside).green() < picture.green());

    window.view->clearSelection();
    // One notification for each change: the natural frame, the display frame and the clearing.
    QCOMPARE(posted, 3);
    QVERIFY(window.view->selectionLayerHidden());
    QVERIFY(!window.view->hasSelection());
}
