#include "tests/Platform/Windows/WindowFrameTest.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowPlacement.h"

#include <QHash>
#include <QTest>

#include <memory>

using platform::FrameExtents;
using platform::Rect;
using platform::Screen;

namespace {

// A title bar of 20 points, borders of 1 and a bottom edge of 4.
const QMargins decorations(1, 20, 1, 4);
// A panel's: a thinner title bar.
const QMargins panelDecorations(1, 15, 1, 1);

const QByteArray ordinaryType("_NET_WM_WINDOW_TYPE_NORMAL");
const QByteArray utilityType("_NET_WM_WINDOW_TYPE_UTILITY");

// A window manager that answers for ordinary windows at once and for panels once told to, and
// counts how often it is looked at, type by type.
struct SlowWindowManager
{
    bool panelsAnswered = false;
    QHash<QByteArray, int> looks;

    void install()
    {
        FrameExtents::setFakeWindowManager([this](const QByteArray &type) -> std::optional<QMargins> {
            ++looks[type];
            if (type == ordinaryType)
                return decorations;
            if (type == utilityType && panelsAnswered)
                return panelDecorations;
            return std::nullopt;
        });
    }
};

} // namespace

void WindowFrameTest::cleanup()
{
    FrameExtents::setFakeOfNewWindow(std::nullopt);
    FrameExtents::setFakeWindowManager({});
    Screen::clearFakeScreens();
}

void WindowFrameTest::windowNotFramedYetCountsTheFrameToCome_data()
{
    QTest::addColumn<bool>("panel");
    QTest::newRow("window") << false;
    // A panel given its kept frame before it shows, as at every launch.
    QTest::newRow("panel") << true;
}

void WindowFrameTest::windowNotFramedYetCountsTheFrameToCome()
{
    QFETCH(bool, panel);
    Screen::setFakeScreens({Screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 780))});
    FrameExtents::setFakeOfNewWindow(decorations);
    std::unique_ptr<platform::Window> made(panel ? new platform::Panel : new platform::Window);
    platform::Window &window = *made;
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
    // Popups are not framed: nothing is guessed for them.
    QWidget popup(nullptr, Qt::Popup);
    QCOMPARE(FrameExtents::ofWindow(&popup), QMargins());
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

void WindowFrameTest::estimateIsAskedOnceAndTakenWhenItComes()
{
    SlowWindowManager windowManager;
    windowManager.install();
    platform::Panel panel;
    // Not answered yet: the answer for an ordinary window stands in, and nothing waits.
    QCOMPARE(FrameExtents::ofWindow(&panel), decorations);
    QVERIFY(FrameExtents::isGuessed(&panel));
    QVERIFY(windowManager.looks.value(utilityType) >= 1);
    windowManager.panelsAnswered = true;
    QCOMPARE(FrameExtents::ofWindow(&panel), panelDecorations);
    QVERIFY(!FrameExtents::isGuessed(&panel));
    // Answers are kept: neither the panels' nor the ordinary windows' is looked for again.
    const QHash<QByteArray, int> looked = windowManager.looks;
    QCOMPARE(looked.value(ordinaryType), 1);
    platform::Panel another;
    platform::Window window;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(FrameExtents::ofWindow(&another), panelDecorations);
        QCOMPARE(FrameExtents::ofWindow(&window), decorations);
    }
    QCOMPARE(windowManager.looks, looked);
}

void WindowFrameTest::windowPlacedBeforeTheAnswerTakesAStandIn()
{
    Screen::setFakeScreens({Screen(Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1000))});
    SlowWindowManager windowManager;
    windowManager.install();
    platform::Window owner;
    owner.setFrame(Rect(100, 124, 800, 600), false);
    // A panel centred over its window before its answer came: by the stand-in's frame, the
    // whole of it centred, title bar and all.
    platform::Panel panel;
    panel.resize(298, 176);
    platform::WindowPlacement::centreOver(&panel, &owner);
    QCOMPARE(panel.frame(), Rect(350, 324, 300, 200));
    QCOMPARE(panel.size(), QSize(298, 176));
    // Its answer, once come, counts from then on: the content keeps its size.
    windowManager.panelsAnswered = true;
    QCOMPARE(panel.frame().size, (platform::Size{300, 192}));
    platform::WindowPlacement::centreOver(&panel, &owner);
    QCOMPARE(panel.frame(), Rect(350, 328, 300, 192));
}
