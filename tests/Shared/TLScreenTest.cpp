#include "tests/Shared/TLScreenTest.h"

#include "Platform/Screens/Screen.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"

#include <QTest>

using platform::Point;
using platform::Rect;
using platform::Screen;

namespace {

// A 1440 x 900 primary screen with a 22-point bar at its top, and a 1024 x 768 screen to its right.
const Screen primary(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878));
const Screen secondary(Rect(1440, 0, 1024, 768), Rect(1440, 0, 1024, 768));

} // namespace

void TLScreenTest::cleanup()
{
    Screen::clearFakeScreens();
}

void TLScreenTest::findsScreensByVisibleFrame()
{
    Screen::setFakeScreens({primary, secondary});
    QCOMPARE(TLScreen::mainMenuScreen(), primary);
    QCOMPARE(TLScreen::screenWithPoint(Point{1500, 100}), secondary);
    // The bar at the top is not part of the visible frame.
    QCOMPARE(TLScreen::screenWithPoint(Point{100, 890}), std::nullopt);
    QCOMPARE(TLScreen::screenWithRect(Rect(1400, 100, 100, 100)), primary);
    QCOMPARE(TLScreen::screenWithRect(Rect(3000, 100, 10, 10)), std::nullopt);
    Screen::setFakeScreens({});
    QCOMPARE(TLScreen::mainMenuScreen(), std::nullopt);
}

void TLScreenTest::quickDrawScreenRectTurnsOverItsScreen_data()
{
    QTest::addColumn<QList<Screen>>("screens");
    QTest::addColumn<Rect>("expected");
    const Screen tall(Rect(0, 0, 1200, 900), Rect(0, 0, 1200, 900));
    QTest::newRow("on a screen 900 high") << QList<Screen>{tall} << Rect(10, 760, 200, 100);
    // The point (10, 40) lies on no visible frame: the main-menu screen is used.
    QTest::newRow("outside every screen") << QList<Screen>{Screen(Rect(0, 0, 800, 600), Rect(0, 100, 800, 500))}
                                          << Rect(10, 460, 200, 100);
    QTest::newRow("no screens") << QList<Screen>{} << Rect(10, -140, 200, 100);
}

void TLScreenTest::quickDrawScreenRectTurnsOverItsScreen()
{
    QFETCH(QList<Screen>, screens);
    QFETCH(Rect, expected);
    Screen::setFakeScreens(screens);
    QCOMPARE(NSRectFromQDScreenRect(TLQDRect{40, 10, 140, 210}), expected);
}
