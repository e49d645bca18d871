/*
 * Checks the conversion between coordinates whose y grows upwards from the bottom of the primary
 * screen and Qt's, whose y grows downwards from its top. The result depends on the primary
 * screen's height, so each test installs a fake screen before it converts.
 */
#include "tests/Platform/Screens/ScreenTest.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"

#include <QTest>

using platform::Rect;
using platform::Screen;

void ScreenTest::cleanup()
{
    // Runs after each test and data row, failed ones too, so no fake screen reaches the next.
    Screen::clearFakeScreens();
}

void ScreenTest::convertsBetweenYUpAndQt_data()
{
    QTest::addColumn<Rect>("yUp");
    QTest::addColumn<QRect>("qt");
    // Over a primary screen 800 high.
    QTest::newRow("bottom-left corner") << Rect(0, 0, 100, 50) << QRect(0, 750, 100, 50);
    // Qt's top is 800 - (y + height), here 800 - (750 + 50) = 0.
    QTest::newRow("top-left corner") << Rect(0, 750, 100, 50) << QRect(0, 0, 100, 50);
    // 800 - (800 + 100) = -100: what lies above the primary screen is negative in Qt.
    QTest::newRow("screen above the primary") << Rect(200, 800, 300, 100) << QRect(200, -100, 300, 100);
}

void ScreenTest::convertsBetweenYUpAndQt()
{
    QFETCH(Rect, yUp);
    QFETCH(QRect, qt);
    // The conversion counts from the full height of 800, not from the second rectangle's 780.
    Screen::setFakeScreens({Screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 780))});
    QCOMPARE(Screen::toQtGlobal(yUp), qt);
    QCOMPARE(Screen::fromQtGlobal(qt), yUp);
}

void ScreenTest::windowFrameIsYUp()
{
    Screen::setFakeScreens({Screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 780))});
    platform::Window window;
    window.show();
    window.setFrame(Rect(100, 50, 300, 200), false);
    QCOMPARE(window.frame(), Rect(100, 50, 300, 200));
    // Qt places the frame's top edge 800 - 250 = 550 points below the primary screen's top.
    QCOMPARE(window.frameGeometry().top(), 550);
    // Whatever the window's borders measure, the two conversions must undo each other.
    const Rect content = window.contentRectForFrameRect(window.frame());
    QCOMPARE(window.frameRectForContentRect(content), window.frame());
    // With the top at 800 and a height of 200, the frame's origin lands at y = 600.
    window.setFrameTopLeftPoint(platform::Point{0, 800});
    QCOMPARE(window.frame(), Rect(0, 600, 300, 200));
}
