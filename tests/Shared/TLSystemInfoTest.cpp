#include "tests/Shared/TLSystemInfoTest.h"

#include "Platform/Screens/Screen.h"
#include "Shared/TLSystemInfo.h"

#include <QTest>

using platform::Screen;

void TLSystemInfoTest::cleanup()
{
    Screen::clearFakeScreens();
}

void TLSystemInfoTest::hasRetinaDisplay_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no screens") << QList<double>{} << false;
    QTest::newRow("one ordinary") << QList<double>{1.0} << false;
    QTest::newRow("second is high resolution") << QList<double>{1.0, 2.0} << true;
    QTest::newRow("fractional scale") << QList<double>{1.25} << true;
}

void TLSystemInfoTest::hasRetinaDisplay()
{
    QFETCH(QList<double>, scales);
    QFETCH(bool, expected);
    QList<Screen> screens;
    for (double scale : scales)
        screens.append(Screen(scale));
    Screen::setFakeScreens(screens);
    QCOMPARE(HasRetinaDisplay(), expected);
}
