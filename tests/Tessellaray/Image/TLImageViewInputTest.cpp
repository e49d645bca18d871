/*
 * Drives an image view with synthetic mouse, key, context menu and drop events and checks the
 * selection, cursors, size read-out and scrolling that follow. A fixture supplies the view inside
 * a scroll area, and a small mouse helper turns content-relative points into the view's own
 * coordinates before it sends them. Most expected frames are in the content's coordinates, where y
 * grows upward, while the scroll positions of the clip view grow downward. The window has to be
 * active first, because the view ignores a press in an inactive one.
 */
#include "tests/Tessellaray/Image/TLImageViewInputTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Time/Clock.h"
#include "Tessellaray/Source/Core/TLOpenBezel.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "tests/Tessellaray/Image/ImageViewFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>

using platform::Point;
using platform::Rect;

namespace {

// A 320 × 192 picture at zoom 1 in a larger window: the content sits centred in the view,
// so content-relative and view coordinates differ.
std::unique_ptr<ImageViewFixture> activeWindow(double width = 320, double height = 192, float zoom = 1,
                                               QSize viewport = QSize(500, 400))
{
    auto window = std::make_unique<ImageViewFixture>(width, height, 16, zoom, TLTransform(), viewport);
    window->area->activateWindow();
    // Only a warning, because QVERIFY cannot be used in a function that returns a value. If
    // activation fails, the checks in the calling test fail and this message tells why.
    if (!QTest::qWaitForWindowActive(window->area.get()))
        qWarning("The scroll area did not become active");
    return window;
}

// Mouse events at content-relative points, as the window system delivers them to the view.
struct Mouse
{
    // Borrowed from the fixture, which must outlive the helper.
    TLImageView *view;

    // Adds the content's origin and turns y round, as Qt counts it from the top. In a view of 500
    // by 400 the 320 by 192 content starts at (90, 104), so (50, 50) becomes x 140 and y 400 - 154
    // = 246. The content frame is read on each call, so a change of layout between two events is
    // taken into account.
    QPointF local(Point p) const
    {
        const Rect content = view->contentFrame();
        return QPointF(p.x + content.minX(), view->height() - (p.y + content.minY()));
    }
    // Delivers the event synchronously, so its effects can be checked on the next line. It takes
    // raw view coordinates, for points that lie outside the visible area. Here button is the one
    // that changed and buttons are those still held, which is why a move passes NoButton for the
    // first.
    void sendAt(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QMouseEvent event(type, at, view->mapTo(view->window(), at), view->mapToGlobal(at), button, buttons,
                          modifiers);
        QApplication::sendEvent(view, &event);
    }
    void press(Point p) const { sendAt(QEvent::MouseButtonPress, local(p), Qt::LeftButton, Qt::LeftButton); }
    void drag(Point p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        sendAt(QEvent::MouseMove, local(p), Qt::NoButton, Qt::LeftButton, modifiers);
    }
    // No button is held any more once the release arrives, so the second button argument is empty.
    void release(Point p) const { sendAt(QEvent::MouseButtonRelease, local(p), Qt::LeftButton, Qt::NoButton); }
    // Differs from a drag only in that no button is held, and that alone tells the view to track
    // the cursor instead of a selection.
    void hover(Point p) const { sendAt(QEvent::MouseMove, local(p), Qt::NoButton, Qt::NoButton); }
    // No move is sent in between, so the view sees a click and not a drag of zero length.
    void click(Point p) const
    {
        press(p);
        release(p);
    }
};

// Puts the clock at a time the test sets, and back to the system's at the end.
struct FixedClock
{
    double now = 1000;
    FixedClock()
    {
        // The lambda keeps a pointer to this object, so the clock must stay where it was created.
        // It reads the member on each call, and a test can move time on by changing now.
        platform::Clock::setSource([this] { return now; });
    }
    ~FixedClock() { platform::Clock::setSource({}); }
};

// The bezel is a single shared object, so its state carries over from one test to the next.
bool bezelShown()
{
    return TLOpenBezel::sharedInstance()->window()->isVisible();
}

} // namespace

// Each row presses at one point, moves through others and names the part being dragged afterwards.
// With an empty starting selection a new one is drawn; with the existing one a handle is grabbed.
void TLImageViewInputTest::dragRectFollowsThePointer_data()
{
    QTest::addColumn<Rect>("selection");
    QTest::addColumn<Point>("down");
    QTest::addColumn<QList<Point>>("moves");
    // Parts as the rows show them: corners 1 bottom left, 2 bottom right, 3 top right and 4 top
    // left; edges 5 bottom, 7 top and 8 left. Part 0 means none, and 100, seen in other tests, is
    // the body.
    QTest::addColumn<int>("part");
    QTest::addColumn<Rect>("expected");

    const Rect none;
    // Reaches from (40, 40) to (140, 100); the grab points below are corners and edge midpoints of
    // this frame.
    const Rect existing(40, 40, 100, 60);
    QTest::newRow("new, up and right") << none << Point{50, 50} << QList<Point>{{150, 120}} << 3
                                       << Rect(50, 50, 100, 70);
    // The anchor stays at x 50. With the pointer at 20 the frame spans 20 to 50, and the dragged
    // part changes from the top right corner to the top left.
    QTest::newRow("new, back across the anchor to the left")
        << none << Point{50, 50} << QList<Point>{{150, 120}, {20, 120}} << 4 << Rect(20, 50, 30, 70);
    QTest::newRow("new, down and left") << none << Point{50, 50} << QList<Point>{{10, 20}} << 1
                                        << Rect(10, 20, 40, 30);
    QTest::newRow("new, down and right") << none << Point{50, 50} << QList<Point>{{90, 20}} << 2
                                         << Rect(50, 20, 40, 30);
    // Without sideways movement no corner can be named, so the part stays 0, yet the width is 1 to
    // keep the frame from being empty.
    QTest::newRow("new, not moved sideways: at least 1 point")
        << none << Point{50, 50} << QList<Point>{{50, 90}} << 0 << Rect(50, 50, 1, 40);
    // Both points are clamped to the 320 by 192 content: the press to (0, 50) and the move to (60,
    // 192), which gives a height of 192 - 50 = 142.
    QTest::newRow("new, from outside the content, clamped into it")
        << none << Point{-30, 50} << QList<Point>{{60, 400}} << 3 << Rect(0, 50, 60, 142);
    QTest::newRow("top-right corner") << existing << Point{140, 100} << QList<Point>{{170, 150}} << 3
                                      << Rect(40, 40, 130, 110);
    // The opposite corner (140, 40) stays fixed. The pointer at (160, 20) is to its right and
    // below it, so the frame is 20 by 20 and the handle becomes the bottom right one.
    QTest::newRow("top-left corner across the opposite one")
        << existing << Point{40, 100} << QList<Point>{{160, 20}} << 2 << Rect(140, 20, 20, 20);
    // The top at 100 stays fixed. Once the pointer is at 130 the dragged edge is the upper one,
    // hence part 7.
    QTest::newRow("bottom edge dragged above the top") << existing << Point{90, 40} << QList<Point>{{90, 130}} << 7
                                                       << Rect(40, 100, 100, 30);
    // Exactly on the opposite edge nothing has been crossed yet, so the part is still 5.
    QTest::newRow("bottom edge onto the top keeps 1 point")
        << existing << Point{90, 40} << QList<Point>{{90, 100}} << 5 << Rect(40, 100, 100, 1);
    QTest::newRow("right edge dragged past the left") << existing << Point{140, 70} << QList<Point>{{10, 70}} << 8
                                                      << Rect(10, 40, 30, 60);
    QTest::newRow("left edge, pointer's height ignored")
        << existing << Point{40, 70} << QList<Point>{{20, 150}} << 8 << Rect(20, 40, 120, 60);
}

// Checks the state in the middle of the drag and again after the release, when the part, the press
// point and the timer must all be gone.
void TLImageViewInputTest::dragRectFollowsThePointer()
{
    QFETCH(Rect, selection);
    QFETCH(Point, down);
    QFETCH(QList<Point>, moves);
    QFETCH(int, part);
    QFETCH(Rect, expected);

    const auto window = activeWindow();
    TLImageView *view = window->view;
    // At zoom 1 natural and display frames are equal, so the table can give both in the same
    // numbers.
    view->setSelectionNaturalFrame(selection);
    const Mouse mouse{view};
    mouse.press(down);
    // The timer exists from the press on, before any movement.
    QVERIFY(view->dragTimer());
    for (const Point &p : moves)
        mouse.drag(p);
    QCOMPARE(view->selectionPart(), part);
    QCOMPARE(view->selectionDisplayFrame(), expected);
    QVERIFY(!view->newSelection());

    mouse.release(moves.last());
    QCOMPARE(view->selectionPart(), 0);
    QVERIFY(!view->downPoint());
    QVERIFY(!view->dragTimer());
}

// A press and release without movement inside the frame leaves it alone; outside it, the selection
// is removed and its layer hidden.
void TLImageViewInputTest::clickOutsideClearsInsideKeeps()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};
    const Rect selection(40, 40, 100, 60);

    view->setSelectionNaturalFrame(selection);
    mouse.click({80, 60});
    QCOMPARE(view->selectionNaturalFrame(), selection);
    QVERIFY(!view->selectionLayerHidden());

    mouse.click({200, 150});
    QVERIFY(!view->hasSelection());
    QVERIFY(view->selectionLayerHidden());
}

// A new selection is dropped when one of its sides is at most 2 points and the button was held for
// no longer than 1 second. Being slower or wider is each enough to keep it. The row with exactly 1
// second fixes that the limit itself still counts as quick.
void TLImageViewInputTest::quickSliverIsDropped_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<Point>("to");
    QTest::addColumn<bool>("kept");

    QTest::newRow("quick, 2 points wide") << 0.5 << Point{52, 90} << false;
    QTest::newRow("quick, 2 points high") << 0.5 << Point{90, 52} << false;
    QTest::newRow("after exactly 1 second") << 1.0 << Point{52, 90} << false;
    QTest::newRow("slow, 2 points wide") << 1.5 << Point{52, 90} << true;
    QTest::newRow("quick, 3 points wide") << 0.5 << Point{53, 90} << true;
}

void TLImageViewInputTest::quickSliverIsDropped()
{
    QFETCH(double, seconds);
    QFETCH(Point, to);
    QFETCH(bool, kept);

    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};
    // Has to be in place before the press, because the press records the time that the release is
    // measured against.
    FixedClock clock;
    mouse.press({50, 50});
    QVERIFY(view->downTime() && *view->downTime() == 1000);
    mouse.drag(to);
    // The sliver exists while the button is down, so only the release can be what drops it.
    QVERIFY(view->hasSelection());
    clock.now += seconds;
    mouse.release(to);
    QCOMPARE(view->hasSelection(), kept);
}

// Drags the body against the edges. The size must never change, and the offset between pointer and
// frame is kept from the press.
void TLImageViewInputTest::movingStopsAtTheContentEdges()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};
    view->setSelectionNaturalFrame(Rect(40, 40, 100, 60));

    mouse.press({90, 70});
    QCOMPARE(view->selectionPart(), 100);
    mouse.drag({100, 75});
    QCOMPARE(view->selectionDisplayFrame(), Rect(50, 45, 100, 60));
    // The pointer is clamped to the content, and the frame pinned inside it.
    mouse.drag({1000, 75});
    // The pointer is clamped to x 320. It grabbed the frame 50 points from its left side, which
    // would put the origin at 270, but a width of 100 allows no more than 220.
    QCOMPARE(view->selectionDisplayFrame(), Rect(220, 45, 100, 60));
    mouse.drag({-1000, -1000});
    QCOMPARE(view->selectionDisplayFrame(), Rect(0, 0, 100, 60));
    mouse.release({-1000, -1000});
    QCOMPARE(view->selectionDisplayFrame(), Rect(0, 0, 100, 60));
}

// Follows one ratio through a resize, a resize stopped by the edge, a move and finally a new
// selection, which ends the constraint.
void TLImageViewInputTest::fixedRatioDrags()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};

    // 4 by 3: corners only, a corner drag keeps the ratio with the opposite corner fixed.
    view->setConstrainSelection(43);
    view->setSelectionNaturalFrame(Rect(40, 40, 160, 120));
    // Edge handles are absent under a fixed ratio, leaving four corners. The point (120, 158) lies
    // just under the middle of the top edge, where a handle would otherwise be, and so counts as
    // the body.
    QCOMPARE(view->selectionControlPointRects().size(), 4);
    QCOMPARE(view->pointInSelection({120, 158}), 100);
    mouse.press({200, 160});
    mouse.drag({260, 180});
    Rect frame = view->selectionDisplayFrame();
    QCOMPARE(frame.origin, (Point{40, 40}));
    // The pointer moved 60 across and 20 up. The smaller change leads, so the height is 120 + 20 =
    // 140 and the width follows at about 186.7.
    QCOMPARE(frame.size.height, 140.0);
    // The tolerance allows the width to be rounded to whole points: an error below 1 point changes
    // the ratio by less than 1/140.
    QVERIFY(std::abs(frame.size.width / frame.size.height - 4.0 / 3.0) < 1.0 / frame.size.height);
    mouse.release({260, 180});
    QCOMPARE(view->constrainSelection(), 43);

    // Growing towards the content's edge stops there, although the view reaches further.
    view->setSelectionNaturalFrame(Rect(200, 100, 80, 60));
    mouse.press({280, 160});
    mouse.drag({400, 300});
    frame = view->selectionDisplayFrame();
    // The right edge can reach 320 at most, a width of 120, and 4 by 3 then gives a height of 90.
    // The pointer, clamped to a height of 192, would ask for 92, but that needs a width beyond the
    // content.
    QCOMPARE(frame, Rect(200, 100, 120, 90));
    mouse.release({400, 300});

    // Moving is not constrained: the size stays.
    mouse.press({250, 150});
    mouse.drag({240, 120});
    QCOMPARE(view->selectionDisplayFrame(), Rect(190, 70, 120, 90));
    mouse.release({240, 120});

    // A selection drawn anew is free.
    mouse.press({10, 10});
    // The press outside the frame already clears the constraint, before any drag. The 100 by 20
    // frame below would be impossible at 4 by 3.
    QCOMPARE(view->constrainSelection(), 0);
    mouse.drag({110, 30});
    QCOMPARE(view->selectionDisplayFrame(), Rect(10, 10, 100, 20));
    mouse.release({110, 30});
}

// For a corner the side that changed less leads. Dragging the top right corner by (40, 30) gives a
// height of 110 and a width of 220. From the bottom left corner by (-10, -20) the width leads at
// 170, the height is 85, and the fixed top at 120 puts the origin at y 35.
void TLImageViewInputTest::shiftKeepsTheProportionsOfAHandleDrag_data()
{
    QTest::addColumn<Point>("grab");
    QTest::addColumn<Point>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<Rect>("expected");
    // The selection is 160 × 80 at (40, 40): two to one.
    QTest::newRow("corner, free") << Point{200, 120} << Point{240, 150} << false << Rect(40, 40, 200, 110);
    // The height changed less, so it leads and the width follows.
    QTest::newRow("corner, Shift") << Point{200, 120} << Point{240, 150} << true << Rect(40, 40, 220, 110);
    // The width changed less: it leads, and the height follows towards the fixed corner.
    QTest::newRow("opposite corner, Shift") << Point{40, 40} << Point{30, 20} << true << Rect(30, 35, 170, 85);
    QTest::newRow("edge, free") << Point{200, 80} << Point{280, 80} << false << Rect(40, 40, 240, 80);
    // An edge changes one side only, so that side leads: width 240 gives height 120. The bottom
    // stays at 40 and the frame grows upward.
    QTest::newRow("right edge, Shift") << Point{200, 80} << Point{280, 80} << true << Rect(40, 40, 240, 120);
    // The height becomes 100 and the width 200, growing to the right from the unchanged left edge.
    QTest::newRow("bottom edge, Shift") << Point{120, 40} << Point{120, 20} << true << Rect(40, 20, 200, 100);
    // Moving keeps the size whatever the keys.
    QTest::newRow("moved, Shift") << Point{120, 80} << Point{130, 90} << true << Rect(50, 50, 160, 80);
}

void TLImageViewInputTest::shiftKeepsTheProportionsOfAHandleDrag()
{
    QFETCH(Point, grab);
    QFETCH(Point, to);
    QFETCH(bool, shift);
    QFETCH(Rect, expected);
    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};
    view->setSelectionNaturalFrame(Rect(40, 40, 160, 80));
    mouse.press(grab);
    mouse.drag(to, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(view->selectionDisplayFrame(), expected);
    // The press and the release carry no modifier; only the move does. The frame must therefore
    // come from the last move and not be worked out again as a free drag on release.
    mouse.release(to);
    QCOMPARE(view->selectionDisplayFrame(), expected);
    // Shift holds for the drag alone and does not turn into a stored ratio.
    QCOMPARE(view->constrainSelection(), 0);
}

// The rows reach the same text from different pixel sizes, as pixels times zoom: 320 × 2, 1280 ×
// 0.5, and 640.4 rounded down while 479.6 is rounded up.
void TLImageViewInputTest::readOutShowsTheSizeOnScreen_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<Rect>("pixels");

    QTest::newRow("zoom 2") << 2.0f << Rect(0, 0, 320, 240);
    QTest::newRow("zoom 0.5") << 0.5f << Rect(0, 0, 1280, 960);
    QTest::newRow("zoom 1, fractions rounded") << 1.0f << Rect(10, 10, 640.4, 479.6);
}

void TLImageViewInputTest::readOutShowsTheSizeOnScreen()
{
    QFETCH(float, zoom);
    QFETCH(Rect, pixels);

    const auto window = activeWindow(1400, 1000, zoom, QSize(1500, 1200));
    TLImageView *view = window->view;
    view->setSelectionNaturalFrame(pixels);
    view->showSelectionInfoForPart(3);
    QCOMPARE(view->selectionInfoText(), QStringLiteral("640 \u00D7 480"));
    QVERIFY(!view->selectionInfoHidden());

    // Placement: 10 points inside the dragged corner; a centred edge is centred on it.
    const Rect content = view->contentFrame();
    Rect f = view->selectionDisplayFrame();
    // The display frame is relative to the content but the read-out's frame is in view
    // coordinates, so the content's origin is added before they are compared.
    f.origin = Point{f.minX() + content.minX(), f.minY() + content.minY()};
    const Rect box = view->selectionInfoFrame();
    // One point of tolerance, since the box may be placed on whole points.
    QVERIFY(std::abs(box.maxX() - (f.maxX() - 10)) <= 1);
    QVERIFY(std::abs(box.maxY() - (f.maxY() - 10)) <= 1);
    // Part 5 is the bottom edge: the box is centred across the frame and sits 10 points above that
    // edge.
    view->showSelectionInfoForPart(5);
    const Rect bottom = view->selectionInfoFrame();
    QVERIFY(std::abs(bottom.midX() - f.midX()) <= 1);
    QCOMPARE(bottom.minY(), std::round(f.minY() + 10));

    view->clearSelection();
    QVERIFY(view->selectionInfoHidden());
}

// Goes over the areas in turn and expects a cursor for each, with the read-out shown on a handle
// but not on the body or outside. It then checks the state during a drag and after the window
// loses activation.
void TLImageViewInputTest::cursorsAndReadOutFollowThePointer()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    const Mouse mouse{view};
    view->setSelectionNaturalFrame(Rect(40, 40, 100, 60));
    // The crosshair, the body and eight handles, the handles last.
    const QList<TLImageView::TrackingArea> &areas = view->cursorTrackingAreas();
    QCOMPARE(areas.size(), 10);
    // The handles overlap the body and the crosshair area, so their place at the end of the list
    // decides which cursor wins.
    QVERIFY(areas.last().controlPoint);

    mouse.hover({200, 150});
    QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
    QVERIFY(view->selectionInfoHidden());
    mouse.hover({90, 70});
    QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);
    // This is the top right corner of the frame, which runs from (40, 40) to (140, 100).
    mouse.hover({140, 100});
    QCOMPARE(view->cursor().shape(), Qt::SizeBDiagCursor);
    QVERIFY(!view->selectionInfoHidden());
    QCOMPARE(view->selectionInfoText(), QStringLiteral("100 \u00D7 60"));
    mouse.hover({90, 70});
    QVERIFY(view->selectionInfoHidden());

    // While dragging, one area over the whole visible part keeps the dragged part's cursor.
    mouse.press({90, 70});
    // The ordinary areas are replaced for the length of the drag; otherwise the cursor would
    // change whenever the pointer crossed another part.
    QCOMPARE(view->cursorTrackingAreas().size(), 1);
    QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
    mouse.drag({200, 150});
    QCOMPARE(view->cursor().shape(), Qt::ClosedHandCursor);
    mouse.release({200, 150});
    // The frame moved with the pointer, so the release happens over its body and the open hand
    // returns at once.
    QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);

    // The window going to the background hides the read-out.
    mouse.hover({40, 40});
    // The drag shifted the frame by (110, 80), so its bottom left handle is now at (150, 120) and
    // no longer at (40, 40). Reading the frame again finds it.
    const Rect frame = view->selectionDisplayFrame();
    mouse.hover({frame.minX(), frame.minY()});
    QVERIFY(!view->selectionInfoHidden());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(view->selectionInfoHidden());
}

// The press lies outside the selection and would clear it in an active window. Here it must only
// bring the window forward.
void TLImageViewInputTest::firstClickOfAnInactiveWindowDoesNothing()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    view->setSelectionNaturalFrame(Rect(40, 40, 100, 60));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    const Mouse mouse{view};
    mouse.press({200, 150});
    // Without a recorded press point, the drag and release that follow have nothing to continue.
    QVERIFY(!view->downPoint());
    mouse.drag({250, 170});
    mouse.release({250, 170});
    QCOMPARE(view->selectionNaturalFrame(), Rect(40, 40, 100, 60));
}

void TLImageViewInputTest::keysScroll_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Point>("from");
    QTest::addColumn<Point>("to");
    QTest::addColumn<bool>("accepted");

    // A 400 × 2000 picture in a 300-point window: lines are 15 points, 100 points of room
    // across and 1700 down.
    QTest::newRow("Home") << int(Qt::Key_Home) << Point{50, 500} << Point{0, 0} << true;
    // The lowest position is 2000 - 300 = 1700. End also goes back to x 0, although the view
    // started at 50.
    QTest::newRow("End: the bottom, at the left edge") << int(Qt::Key_End) << Point{50, 0} << Point{0, 1700} << true;
    QTest::newRow("down") << int(Qt::Key_Down) << Point{0, 0} << Point{0, 15} << true;
    QTest::newRow("up") << int(Qt::Key_Up) << Point{0, 100} << Point{0, 85} << true;
    // The key is accepted even though nothing can move, so it is not passed on to a parent.
    QTest::newRow("up at the top") << int(Qt::Key_Up) << Point{0, 0} << Point{0, 0} << true;
    QTest::newRow("right") << int(Qt::Key_Right) << Point{0, 0} << Point{15, 0} << true;
    // A full step of 15 would lead to -5; the position stops at 0.
    QTest::newRow("left near the edge") << int(Qt::Key_Left) << Point{10, 0} << Point{0, 0} << true;
    QTest::newRow("another key is left to others") << int(Qt::Key_A) << Point{50, 500} << Point{50, 500} << false;
}

void TLImageViewInputTest::keysScroll()
{
    QFETCH(int, key);
    QFETCH(Point, from);
    QFETCH(Point, to);
    QFETCH(bool, accepted);

    const auto window = activeWindow(400, 2000, 1, QSize(300, 300));
    window->clip->scrollToPoint(from);
    // Confirms that the starting position was reached and not clamped, so that the end position
    // can be trusted.
    QCOMPARE(window->clip->bounds().origin, from);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // Qt creates events as accepted. Clearing the flag first means that a true result comes from a
    // handler.
    event.ignore();
    QApplication::sendEvent(window->view, &event);
    QCOMPARE(event.isAccepted(), accepted);
    QCOMPARE(window->clip->bounds().origin, to);
}

// Pointer moves change the selection and timer steps change the scroll position. The test calls
// the timer's handler by hand for exact steps, then waits for the real timer.
void TLImageViewInputTest::dragScrollsTowardsThePointer()
{
    const auto window = activeWindow(400, 2000, 1, QSize(300, 300));
    TLImageView *view = window->view;
    TLImageClipView *clip = window->clip;
    const Mouse mouse{view};
    // The top 300 points show; the pointer goes 50 points below the window.
    mouse.press({100, 1800});
    QVERIFY(view->dragTimer());
    QCOMPARE(view->dragTimer()->interval(), 100);
    QVERIFY(view->dragTimer()->isActive());
    // Sent in raw view coordinates, since the point is below the 300 points that show.
    mouse.sendAt(QEvent::MouseMove, QPointF(100, 350), Qt::NoButton, Qt::LeftButton);
    const Rect dragged = view->selectionNaturalFrame();
    // Height 350 from the top of a 2000-point view is 1650 in the content, so the frame spans 1650
    // to 1800. The pointer did not move sideways, hence the width of 1.
    QCOMPARE(dragged, Rect(100, 1650, 1, 150));

    view->dragTimer(view->dragTimer());
    // The step equals how far the pointer is past the visible edge: 350 - 300 = 50.
    QCOMPARE(clip->bounds().origin, (Point{0, 50}));
    // The pointer has not moved in the window: the next step scrolls as far again, and only
    // the pointer's own moves change the selection.
    view->dragTimer(view->dragTimer());
    QCOMPARE(clip->bounds().origin, (Point{0, 100}));
    QCOMPARE(view->selectionNaturalFrame(), dragged);
    // The timer itself does it too.
    QTRY_VERIFY(clip->bounds().origin.y > 100);

    mouse.release({100, 1600});
    QVERIFY(!view->dragTimer());
    const Point stopped = clip->bounds().origin;
    // Longer than two intervals of 100 ms, so a timer that was still running would have scrolled
    // by now.
    QTest::qWait(250);
    QCOMPARE(clip->bounds().origin, stopped);

    // Inside the visible area nothing scrolls.
    QVERIFY(!clip->autoscroll({150, 150}));
    QCOMPARE(clip->bounds().origin, stopped);
}

void TLImageViewInputTest::contextMenuIsTheDelegates()
{
    const auto window = activeWindow();
    platform::Menu menu;
    window->delegate.contextMenu = &menu;
    const QPoint at(100, 100);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->view->mapToGlobal(at));
    QApplication::sendEvent(window->view, &event);
    QVERIFY(event.isAccepted());
    // Retried for a while, because the menu may become visible only after the event has returned.
    QTRY_VERIFY(menu.isVisible());
    menu.hide();
    // The local menu is destroyed before the fixture, so the delegate must not keep its address.
    window->delegate.contextMenu = nullptr;
}

// Opening takes both a local file and an opener that agrees. In the last row the opener would
// agree, but there is no file to ask about.
void TLImageViewInputTest::droppedFilesOpen_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("openable");
    QTest::addColumn<bool>("opened");

    QTest::newRow("a file a document type opens") << true << true << true;
    QTest::newRow("a file no document type opens") << true << false << false;
    QTest::newRow("text, no file") << false << true << false;
}

void TLImageViewInputTest::droppedFilesOpen()
{
    QFETCH(bool, file);
    QFETCH(bool, openable);
    QFETCH(bool, opened);

    const auto window = activeWindow();
    TLImageView *view = window->view;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QStringList asked;
    QStringList opening;
    // The first function answers whether the paths can be opened and the second opens them. Both
    // record their argument, so the test sees what was passed without opening anything.
    view->setFileOpener({[&asked, openable](const QStringList &paths) {
                             asked = paths;
                             return openable;
                         },
                         [&opening](const QStringList &paths) { opening = paths; }});

    // The file rows also carry a remote address, which must appear in neither list.
    QMimeData data;
    if (file)
        data.setUrls({QUrl::fromLocalFile(path), QUrl(QStringLiteral("https://example.org/remote.png"))});
    else
        data.setText(path);
    const QPointF at(100, 100);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // Entering is accepted in all rows, even for plain text; whether the data can be opened is
    // decided at the drop.
    QVERIFY(enter.isAccepted());
    // The source offers copy and move, and the view must choose copy, so that the source has no
    // reason to remove its file.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QVERIFY(bezelShown());

    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    QCOMPARE(drop.isAccepted(), opened);
    // The bezel goes away whether or not the drop was taken.
    QVERIFY(!bezelShown());
    // Only local files are asked about and opened.
    QCOMPARE(asked, file ? QStringList{path} : QStringList());
    QCOMPARE(opening, opened ? QStringList{path} : QStringList());
}

// A drag whose source object is known comes from within this program and is refused without
// showing the bezel. A null source stands for a drag from outside.
void TLImageViewInputTest::dragsFromThisProgramAreRefused()
{
    const auto window = activeWindow();
    TLImageView *view = window->view;
    // The shared bezel may still be visible from an earlier test, which would spoil the check that
    // it stays hidden.
    TLOpenBezel::sharedInstance()->hide();
    QObject browser;
    // Both entering and updating are tried, as a refusal at entry alone would still let a later
    // move show the bezel.
    QVERIFY(!view->draggingEntered(&browser, Point{300, 300}));
    QVERIFY(!view->draggingUpdated(&browser, Point{300, 300}));
    QVERIFY(!bezelShown());
    // From another program the bezel follows the pointer.
    QVERIFY(view->draggingEntered(nullptr, Point{300, 300}));
    QVERIFY(bezelShown());
    view->draggingExited();
    QVERIFY(!bezelShown());
}
