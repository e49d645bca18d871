/*
 * Drives a real tool panel on a fake screen and checks how it snaps to the edges of the available
 * space, moves by its title area, takes the keyboard, closes and passes keys to a slideshow. The
 * mouse handlers are called directly: the first point is relative to the panel, a second one is on
 * the screen, and y grows upwards. Moves and activation are awaited with the QTRY macros, since
 * they may need the event loop to finish.
 */
#include "tests/Tessellaray/Core/TLToolPanelTest.h"

#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLToolWindowController.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

using platform::Point;
using platform::Rect;

namespace {

const Rect ScreenFrame(0, 0, 1280, 800);
const Rect VisibleFrame(0, 0, 1280, 776);

Rect availableSpace()
{
    return TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(
        platform::Screen::screens().first());
}

// A window standing for the slideshow's: counts the keys and cancels it receives.
class SlideshowWindow : public platform::Window
{
public:
    SlideshowWindow()
    {
        addActionHandler(QStringLiteral("cancelOperation:"), [this](QObject *) { ++cancels; });
    }
    QList<int> keys;
    int cancels = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

class RunningSlideshow : public tl::test::SlideshowRecorder
{
public:
    explicit RunningSlideshow(platform::Window *shown)
    {
        running = true;
        window = shown;
    }

private:
    // Puts this object in the service's place. Members are set up before the constructor's body,
    // so running and window are filled in afterwards.
    TLService<TLSlideshowService>::Replacement m_installed{this};
};

// Returns a visible panel at the given frame, which the caller deletes. Pending events are
// processed first, so that work queued by showing it does not disturb the caller's next move.
TLToolPanel *shownPanel(const Rect &frame)
{
    auto *panel = new TLToolPanel;
    panel->setTitle(QStringLiteral("Tool"));
    panel->resize(200, 120);
    panel->makeKeyAndOrderFront();
    panel->setFrame(frame, true);
    QCoreApplication::processEvents();
    return panel;
}

} // namespace

void TLToolPanelTest::init()
{
    platform::Screen::setFakeScreens({platform::Screen(ScreenFrame, VisibleFrame)});
}

void TLToolPanelTest::cleanup()
{
    platform::Screen::clearFakeScreens();
}

void TLToolPanelTest::snapping_data()
{
    // Offsets of the panel's bottom-left corner from that of the inset available space, or of
    // its top-right corner from the space's top-right corner.
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("snapped");
    QTest::addColumn<bool>("fromTopRight");

    // Snapping begins below 5: a distance of 4 is pulled to 0, while 5 is left alone. The rows
    // after these show that it also pulls from outside the space and on both axes at once.
    QTest::newRow("4 from left edge") << QPointF(4, 200) << QPointF(0, 200) << false;
    QTest::newRow("5 from left edge stays") << QPointF(5, 200) << QPointF(5, 200) << false;
    QTest::newRow("3 below bottom edge") << QPointF(300, -3) << QPointF(300, 0) << false;
    QTest::newRow("near top right corner") << QPointF(-3, 2) << QPointF(0, 0) << true;
}

void TLToolPanelTest::snapping()
{
    QFETCH(QPointF, offset);
    QFETCH(QPointF, snapped);
    QFETCH(bool, fromTopRight);

    const Rect a = availableSpace().insetBy(13, 13);
    const double w = 200;
    const double h = 120;
    const auto place = [&](QPointF d) {
        return fromTopRight ? Rect(a.maxX() - w + d.x(), a.maxY() - h + d.y(), w, h)
                            : Rect(a.minX() + d.x(), a.minY() + d.y(), w, h);
    };
    TLToolPanel *panel = shownPanel(Rect(500, 300, w, h));
    panel->setFrame(place(offset), true);
    QTRY_COMPARE(panel->frame().origin, place(snapped).origin);
    QVERIFY(!panel->snapping());
    delete panel;
}

void TLToolPanelTest::titleAreaDrag()
{
    TLToolPanel *panel = shownPanel(Rect(400, 300, 200, 120));
    const Rect before = panel->frame();
    const Point grab{100, before.size.height - 6};
    panel->mouseDown(grab, Point{before.minX() + grab.x, before.minY() + grab.y});
    QCOMPARE(panel->dragStartLocation(), grab);
    // The pointer moved 50 right and 30 down: so does the panel.
    panel->mouseDragged(Point{grab.x + 50, grab.y - 30});
    QTRY_COMPARE(panel->frame().origin, (Point{before.minX() + 50, before.minY() - 30}));
    // The panel has followed the pointer, so relative to the panel the pointer is back at the
    // point where it was grabbed.
    panel->mouseUp(Point{grab.x, grab.y}, Point{});
    QCOMPARE(panel->dragStartLocation(), Point{});
    QCOMPARE(panel->mouseDownLocation(), Point{});

    // The top edge dragged above the visible frame is pulled back under it.
    panel->mouseDown(grab, Point{1, 1});
    // Without the limit the top would go from 390 to 1390; the visible frame ends at 776, 24 below
    // the top of the screen.
    panel->mouseDragged(Point{grab.x, grab.y + 1000});
    QTRY_COMPARE(panel->frame().maxY(), VisibleFrame.maxY());
    delete panel;
}

void TLToolPanelTest::dragNeverStartsOnButtonsOrEdges()
{
    TLToolPanel *panel = shownPanel(Rect(400, 300, 200, 120));
    const double h = panel->frame().size.height;
    QToolButton *close = panel->closeButton();
    const QPoint centre = close->mapTo(panel, close->rect().center());
    // Qt counts y from the top, the panel's mouse handlers from the bottom, hence the subtraction.
    const Point onButton{double(centre.x()), h - centre.y()};

    // In order: the close button, 1 from the left edge, 1 from the top edge, and a point well
    // below the title area.
    const QList<Point> noDrag = {onButton, Point{1, h - 6}, Point{100, h - 1}, Point{100, 20}};
    for (const Point &p : noDrag) {
        panel->mouseDown(p, Point{5, 5});
        QCOMPARE(panel->dragStartLocation(), Point{});
    }
    // At 3 from the left edge a drag does start, so the border kept free of dragging is narrower
    // than that.
    panel->mouseDown(Point{3, h - 6}, Point{5, 5});
    QCOMPARE(panel->dragStartLocation(), (Point{3, h - 6}));
    delete panel;
}

void TLToolPanelTest::titleClickMakesKeyOnlyIfNeededPanelKey()
{
    auto *other = new platform::Window;
    other->makeKeyAndOrderFront();
    TLToolPanel *panel = shownPanel(Rect(400, 300, 200, 120));
    panel->setBecomesKeyOnlyIfNeeded(true);
    // shownPanel() has made the panel key, so the other window must be brought back first.
    other->activateWindow();
    QTRY_VERIFY(other->isActiveWindow());

    const Point p{100, panel->frame().size.height - 6};
    panel->mouseDown(p, Point{7, 7});
    QVERIFY(other->isActiveWindow());
    // Moved between down and up: a drag, not a click.
    panel->mouseUp(p, Point{8, 7});
    QVERIFY(!panel->isActiveWindow());
    panel->mouseDown(p, Point{7, 7});
    panel->mouseUp(p, Point{7, 7});
    QTRY_VERIFY(panel->isActiveWindow());
    delete panel;
    delete other;
}

void TLToolPanelTest::closeAllLeavesPanelOpen()
{
    TLToolPanel *panel = shownPanel(Rect(400, 300, 200, 120));
    // Even at the normal level, which close-all would otherwise take.
    panel->setLevel(platform::Window::NormalLevel);
    TLApplication::sharedApplication()->performCloseAll(nullptr);
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->isClosed());
    panel->closeButton()->click();
    QVERIFY(panel->isClosed());
    delete panel;
}

void TLToolPanelTest::keysGoToRunningSlideshow()
{
    auto *panel = new TLToolPanel;
    TLToolWindowController controller(panel);
    panel->makeKeyAndOrderFront();

    // Without a slideshow the keys stay with the panel.
    SlideshowWindow slideshow;
    QTest::keyClick(panel, Qt::Key_A);
    QVERIFY(slideshow.keys.isEmpty());

    const RunningSlideshow running(&slideshow);
    QTest::keyClick(panel, Qt::Key_A);
    QTest::keyClick(panel, Qt::Key_Escape);
    // Escape is missing from the keys because it arrives as the cancelOperation: action instead.
    QCOMPARE(slideshow.keys, QList<int>({Qt::Key_A}));
    QCOMPARE(slideshow.cancels, 1);
}
