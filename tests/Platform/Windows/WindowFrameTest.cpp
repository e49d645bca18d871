#include "tests/Platform/Windows/WindowFrameTest.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/Window.h"

#include <QTest>

using platform::FrameExtents;
using platform::Rect;
using platform::Screen;

namespace {

// A title bar of 20 points, borders of 1 and a bottom edge of 4.
const QMargins decorations(1, 20, 1, 4);

} // namespace

void WindowFrameTest::cleanup()
{
    FrameExtents::setFakeOfNewWindow(std::nullopt);
    Screen::clearFakeScreens();
}

void WindowFrameTest::windowNotFramedYetCountsTheFrameToCome()
{
    Screen::setFakeScreens({Screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 780))});
    FrameExtents::setFakeOfNewWindow(decorations);
    platform::Window window;
    QCOMPARE(FrameExtents::ofWindow(&window), decorations);
    // A frame that fills the screen leaves the content what the decorations do not take.
    window.setFrame(Rect(0, 0, 1000, 780), false);
    QCOMPARE(window.size(), QSize(998, 756));
    QCOMPARE(window.frame(), Rect(0, 0, 1000, 780));
    QCOMPARE(window.contentRectForFrameRect(window.frame()), Rect(1, 4, 998, 756));
    QCOMPARE(window.frameRectForContentRect(Rect(1, 4, 998, 756)), Rect(0, 0, 1000, 780));
}

void WindowFrameTest::windowsWithoutDecorationsCountNone()
{
    FrameExtents::setFakeOfNewWindow(decorations);
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QCOMPARE(FrameExtents::ofWindow(&frameless), QMargins());
    // Popups and tool windows are framed otherwise, if at all: nothing is guessed for them.
    QWidget tool(nullptr, Qt::Tool);
    QCOMPARE(FrameExtents::ofWindow(&tool), QMargins());
    QWidget child(&frameless);
    QCOMPARE(FrameExtents::ofWindow(&child), QMargins());
    platform::Window window;
    window.setWindowState(Qt::WindowFullScreen);
    QCOMPARE(FrameExtents::ofWindow(&window), QMargins());
}

void WindowFrameTest::leavingFullScreenComesBackToTheFrame()
{
    platform::Window window;
    window.setFrame(Rect(120, 200, 500, 300), false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Rect before = window.frame();
    window.enterFullScreen();
    QTRY_VERIFY(window.isFullScreen());
    // Moved meanwhile, as a window manager may do, the window still comes back where it was.
    window.move(window.pos() + QPoint(40, 40));
    bool left = false;
    window.exitFullScreen([&] { left = true; });
    QTRY_VERIFY(left);
    QVERIFY(!window.isLeavingFullScreen());
    QCOMPARE(window.frame(), before);
}
