/*
 * Checks window placement arithmetic and the dock count of the document controller on one fake
 * screen. Before each test, init installs that screen and sets the shared controller's inset to 0,
 * so the available space is exactly 1000 by 760. Tests then pass frames in and compare the result,
 * either returned or read back from a window. The y axis points up: a frame's top edge is y plus
 * height, and moving down lowers y. Tests share one controller and the preferences, so changed
 * settings must be put back.
 */
#include "tests/Tessellaray/Core/TLDocumentControllerTest.h"

#include "Platform/Desktop/LauncherBadge.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QTest>

using platform::Rect;
using platform::Screen;

namespace {

// 1000 by 800 points; a 40-point panel at the top is not available.
const Screen screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760));

// Returns the same instance in each test; an inset or dock setting changed through it lasts until
// it is set again.
TLDocumentController *controller()
{
    return TLDocumentController::sharedDocumentController();
}

} // namespace

void TLDocumentControllerTest::init()
{
    // tileDocumentWindows takes no screen argument, so the fake must be installed as a system
    // screen and not merely passed in.
    Screen::setFakeScreens({screen});
    controller()->setScreenInset(0);
}

void TLDocumentControllerTest::cleanup()
{
    closeAllDocumentWindows();
    Screen::setFakeScreens({Screen(1.0)});
    TLPreferences::restoreDefaultValueForKey(ScreenInset);
    TLPreferences::restoreDefaultValueForKey(ShowDocumentCountOnDockIcon);
}

void TLDocumentControllerTest::screenInsetIsClamped_data()
{
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("inset");
    QTest::newRow("too large") << 10 << 4;
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("in range") << 2 << 2;
}

// Writes the preference before building a separate controller, because the shared one has its
// inset forced to 0 by init. For 10 the inset becomes 4 and the space Rect(4, 4, 992, 752): the
// inset is taken off both sides of each direction. No screen gives an empty rect.
void TLDocumentControllerTest::screenInsetIsClamped()
{
    QFETCH(int, preference);
    QFETCH(int, inset);
    TLPreferences::setInt(preference, ScreenInset);
    const TLDocumentController made;
    QCOMPARE(made.screenInset(), inset);
    QCOMPARE(made.availableWindowSpaceOnScreen(screen), Rect(inset, inset, 1000 - 2 * inset, 760 - 2 * inset));
    QCOMPARE(made.availableWindowSpaceOnScreen(std::nullopt), Rect());
}

// Moves a frame into the space without resizing it. Past the right edge, 950 + 100 is 50 too far,
// so x becomes 900. If the frame cannot fit, its left or top edge wins: a height of 900 with its
// top at 760 gives y = -140.
void TLDocumentControllerTest::nudge_data()
{
    QTest::addColumn<Rect>("frame");
    QTest::addColumn<Rect>("nudged");
    QTest::newRow("inside stays") << Rect(10, 10, 100, 100) << Rect(10, 10, 100, 100);
    QTest::newRow("past the right edge") << Rect(950, 10, 100, 100) << Rect(900, 10, 100, 100);
    QTest::newRow("wider than the space") << Rect(50, 10, 1100, 100) << Rect(0, 10, 1100, 100);
    QTest::newRow("below the bottom") << Rect(10, -30, 100, 100) << Rect(10, 0, 100, 100);
    QTest::newRow("above the top") << Rect(10, 700, 100, 100) << Rect(10, 660, 100, 100);
    QTest::newRow("taller than the space keeps its top") << Rect(10, 0, 100, 900) << Rect(10, -140, 100, 900);
}

void TLDocumentControllerTest::nudge()
{
    QFETCH(Rect, frame);
    QFETCH(Rect, nudged);
    QCOMPARE(controller()->nudgeFrame(frame, screen), nudged);
}

// The step is 20 right and 20 down. From x 590 the new right edge would be 1010, so x is pulled
// back to 600. When the bottom is passed as well (10 - 20 = -10), the window goes to the top-left,
// y = 760 - 300 = 460.
void TLDocumentControllerTest::cascade_data()
{
    QTest::addColumn<Rect>("parent");
    QTest::addColumn<Rect>("placed");
    QTest::newRow("below and right of the parent") << Rect(100, 300, 400, 300) << Rect(120, 280, 400, 300);
    QTest::newRow("past the right edge only: nudged left") << Rect(590, 300, 400, 300) << Rect(600, 280, 400, 300);
    QTest::newRow("past right and bottom: top-left of the space") << Rect(590, 10, 400, 300) << Rect(0, 460, 400, 300);
    QTest::newRow("no parent: upper part of the screen") << Rect() << Rect(300, 345, 400, 300);
}

void TLDocumentControllerTest::cascade()
{
    QFETCH(Rect, parent);
    QFETCH(Rect, placed);
    platform::Window parentWindow;
    parentWindow.setFrame(parent, false);
    platform::Window window;
    window.setFrame(Rect(0, 0, 400, 300), false);
    // An empty parent rect in the row stands for no parent, so a null pointer is passed.
    controller()->positionNewWindow(&window, parent.isEmpty() ? nullptr : &parentWindow, screen);
    QCOMPARE(window.frame(), placed);
}

void TLDocumentControllerTest::fullScreenParentIsIgnored()
{
    platform::Window parentWindow;
    parentWindow.showFullScreen();
    // Going full screen may take some turns of the event loop; cascading earlier could still see
    // an ordinary parent.
    QTRY_VERIFY(parentWindow.isInFullScreen());
    platform::Window window;
    window.setFrame(Rect(0, 0, 400, 300), false);
    controller()->cascadeWindow(&window, &parentWindow, screen);
    // Three quarters of the free height below, one quarter above.
    QCOMPARE(window.frame(), Rect(300, 345, 400, 300));
}

void TLDocumentControllerTest::tileMakesRowsAndRestartsAtTheTop()
{
    // 300 wide: three fit in a row of 1000; the fourth would pass the edge by more than a
    // quarter of its width and starts a row below.
    QList<DocumentWindow> windows;
    for (int index = 0; index < 4; ++index)
        windows << makeDocumentWindow(QStringLiteral("w%1").arg(index), Rect(0, 0, 300, 300));
    platform::Window loose; // no document: left where it is
    loose.show();
    loose.setFrame(Rect(5, 5, 50, 50), false);

    controller()->tileDocumentWindows(nullptr);

    // With no window before it, the first is centred: (1000 - 300) / 2 = 350. The third would run
    // from 950 to 1250, 250 past the edge where 75 is allowed, so it starts at x 0, one height
    // lower: 345 - 300 = 45.
    const QList<Rect> expected{Rect(350, 345, 300, 300), Rect(650, 345, 300, 300), Rect(0, 45, 300, 300),
                               Rect(300, 45, 300, 300)};
    for (int index = 0; index < 4; ++index)
        QCOMPARE(windows.at(index).window->frame(), expected.at(index));
    QCOMPARE(loose.frame(), Rect(5, 5, 50, 50));

    // A row that would start entirely below the space restarts at the top-left.
    platform::Window low;
    // Beside this window the next would end at 1200, too far right. A row below would span -400 to
    // 0, outside the space, so y becomes 760 - 400 = 360.
    low.setFrame(Rect(0, 0, 900, 400), false);
    platform::Window next;
    next.setFrame(Rect(0, 0, 300, 400), false);
    controller()->tileWindow(&next, &low, screen);
    QCOMPARE(next.frame(), Rect(0, 360, 300, 400));
    loose.close();
    closeDocuments(windows);
}

void TLDocumentControllerTest::scaleFrameShrinksAndKeepsTheTopLeft()
{
    platform::Window window;
    window.setFrame(Rect(100, 200, 400, 300), false);
    // Twice as large as the space allows in height: halved in both directions.
    const Rect scaled = controller()->scaleFrame(Rect(0, 0, 1000, 1520), &window, screen);
    // The factor is 760 / 1520 = 0.5. Keeping the top at 500 would put y at -260, hence the nudge
    // to 0.
    QCOMPARE(scaled.size, (platform::Size{500, 760}));
    QCOMPARE(scaled.minX(), 100.0);
    // The top edge (500) is kept, then the frame is nudged up into the space.
    QCOMPARE(scaled.minY(), 0.0);
    // Never enlarged.
    QCOMPARE(controller()->scaleFrame(Rect(0, 0, 200, 100), &window, screen), Rect(100, 400, 200, 100));
}

void TLDocumentControllerTest::dockIconShowsTheDocumentCount()
{
    controller()->updateDockIcon(12);
    QCOMPARE(platform::LauncherBadge::lastCount(), 12);
    controller()->updateDockIcon(0);
    QCOMPARE(platform::LauncherBadge::lastCount(), 0);
    TLPreferences::setBool(false, ShowDocumentCountOnDockIcon);
    controller()->updateDockIcon(5);
    QCOMPARE(platform::LauncherBadge::lastCount(), 0);
    TLPreferences::setBool(true, ShowDocumentCountOnDockIcon);
    // With updates off the call must leave the badge alone, so it still reads 0 and not 5.
    controller()->setDockIconUpdates(false);
    controller()->updateDockIcon(5);
    QCOMPARE(platform::LauncherBadge::lastCount(), 0);
    // The shared controller outlives this test and cleanup does not restore this switch.
    controller()->setDockIconUpdates(true);
}
