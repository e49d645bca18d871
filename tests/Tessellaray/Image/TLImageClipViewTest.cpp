/*
 * Checks how a clip view in a QScrollArea limits scrolling, centres small documents and stays in
 * step with the scroll bars. The first test calls constrainScrollPoint() directly; the others put
 * the clip view into a scroll area with replaceClipViewInScrollView() and compare its bounds
 * origin with the document widget's position. The two have opposite signs: scrolling by 250 puts
 * the document at -250.
 */
#include "tests/Tessellaray/Image/TLImageClipViewTest.h"

#include "tests/Tessellaray/Image/ImageViewFixture.h"

#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLImageView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using platform::Point;
using platform::Size;

void TLImageClipViewTest::constrainScrollPoint_data()
{
    QTest::addColumn<Size>("document");
    QTest::addColumn<Point>("point");
    QTest::addColumn<Point>("expected");

    // The clip view is 600 by 400.
    QTest::newRow("wider: inside the range") << Size{1000, 800} << Point{450, 300} << Point{400, 300};
    // A 1000 by 800 document leaves 400 points to scroll each way, so the origin is held between 0
    // and 400.
    QTest::newRow("wider: below the range") << Size{1000, 800} << Point{-20, -5} << Point{0, 0};
    QTest::newRow("wider: whole points") << Size{1000, 800} << Point{10.5, 20.4} << Point{11, 20};
    // The requested point has no effect here: the origin is half the difference, (400 - 600) / 2 =
    // -100 and (300 - 400) / 2 = -50.
    QTest::newRow("narrower: centred") << Size{400, 300} << Point{250, 250} << Point{-100, -50};
    // (401 - 600) / 2 is -99.5 and (301 - 400) / 2 is -49.5.
    QTest::newRow("odd difference rounds away from zero") << Size{401, 301} << Point{0, 0} << Point{-100, -50};
    QTest::newRow("same size") << Size{600, 400} << Point{30, 30} << Point{0, 0};
}

void TLImageClipViewTest::constrainScrollPoint()
{
    QFETCH(Size, document);
    QFETCH(Point, point);
    QFETCH(Point, expected);
    TLImageClipView clip;
    clip.resize(600, 400);
    auto *view = new QWidget;
    view->resize(int(document.width), int(document.height));
    clip.setDocumentView(view);
    QCOMPARE(clip.constrainScrollPoint(point), expected);
}

void TLImageClipViewTest::frameChangeCentresTheDocument()
{
    auto *document = new QWidget;
    document->resize(400, 300);
    auto area = makeScrollArea(document, QSize(600, 400));
    TLImageClipView *clip = TLImageClipView::replaceClipViewInScrollView(area.get());
    QCOMPARE(clip->documentView(), document);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));

    QCOMPARE(clip->bounds().origin, (Point{-100, -50}));
    QCOMPARE(document->pos(), QPoint(100, 50));

    // The document grows past the clip view: scrolling is clamped instead.
    document->resize(1000, 300);
    clip->scrollToPoint({700, 0});
    // The width now allows 1000 - 600 = 400, while the height of 300 is still below 400, so y
    // stays centred at -50.
    QCOMPARE(clip->bounds().origin, (Point{400, -50}));
    QCOMPARE(document->pos(), QPoint(-400, 50));
}

void TLImageClipViewTest::resizingFitsTheImageViewFirst()
{
    auto *view = new TLImageView;
    view->setScalesToFit(false);
    view->setContentSize({300, 200});
    auto area = makeScrollArea(view, QSize(600, 400));
    TLImageClipView *clip = TLImageClipView::replaceClipViewInScrollView(area.get());
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));

    // A small image: the view fills the clip view and the image is centred inside it.
    QCOMPARE(view->size(), QSize(600, 400));
    // The view itself takes up the spare room, leaving nothing to centre; a 300 by 200 view would
    // give (-150, -100).
    QCOMPARE(clip->bounds().origin, (Point{0, 0}));

    area->resize(800, 500);
    QTRY_COMPARE(view->size(), QSize(800, 500));
    QCOMPARE(clip->bounds().origin, (Point{0, 0}));

    // A large image: the view keeps the image's size and scrolls.
    view->setContentSize({1000, 900});
    view->sizeViewToEnclosingClipView();
    QCOMPARE(view->size(), QSize(1000, 900));
    clip->scrollToPoint({150, 9999});
    area->resize(700, 500);
    QTRY_COMPARE(clip->frame().size, (Size{700, 500}));
    // Scrolling to 9999 stopped at 900 - 400 = 500. At a height of 500 the limit drops to 400 and
    // pulls y back, while x = 150 is still in range.
    QCOMPARE(clip->bounds().origin, (Point{150, 400}));
}

void TLImageClipViewTest::scrollBarsScrollTheClipView()
{
    auto *document = new QWidget;
    document->resize(1000, 800);
    auto area = makeScrollArea(document, QSize(600, 400));
    TLImageClipView *clip = TLImageClipView::replaceClipViewInScrollView(area.get());
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));

    QCOMPARE(area->horizontalScrollBar()->maximum(), 400);
    QCOMPARE(area->verticalScrollBar()->maximum(), 400);
    area->horizontalScrollBar()->setValue(250);
    area->verticalScrollBar()->setValue(120);
    QCOMPARE(clip->bounds().origin, (Point{250, 120}));
    QCOMPARE(document->pos(), QPoint(-250, -120));

    // The other direction: scrolling the clip view must move the bars.
    clip->scrollToPoint({30, 40});
    QCOMPARE(area->horizontalScrollBar()->value(), 30);
    QCOMPARE(area->verticalScrollBar()->value(), 40);
}

void TLImageClipViewTest::scrollAreaWithoutDocumentView()
{
    QScrollArea area;
    TLImageClipView *clip = TLImageClipView::replaceClipViewInScrollView(&area);
    QVERIFY(clip);
    QCOMPARE(area.viewport(), clip);
    QCOMPARE(clip->documentView(), nullptr);
    QCOMPARE(area.widget(), nullptr);
    // With no document, scrolling must be harmless and the visible rect empty.
    clip->scrollToPoint({10, 10});
    QCOMPARE(clip->documentVisibleRect(), platform::Rect());
}
