/*
 * Checks that window positions and frames are saved under a name in the preferences and read back,
 * and that Escape closes a cancelable window. The first two tests also compare the stored text,
 * which fixes the key prefixes and the format. They share the preferences and the fake screens
 * with other tests, so each puts back what it changed at its end.
 */
#include "tests/Tessellaray/Core/TLWindowTest.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLCancelableWindow.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QTest>

using platform::Rect;

void TLWindowTest::topLeftIsRememberedByName()
{
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760))});
    platform::Window window;
    window.setFrame(Rect(100, 200, 300, 150), false);
    // A name without a saved position reports false and must leave the frame untouched.
    QVERIFY(!TLWindow::setTopLeftUsingName(&window, QStringLiteral("NeverSaved")));
    QCOMPARE(window.frame(), Rect(100, 200, 300, 150));

    TLWindow::saveTopLeftUsingName(&window, QStringLiteral("Tasks"));
    // The y axis points up, so the top edge is 200 + 150 = 350. Restoring at the same height gives
    // the origin 350 - 150 = 200 again.
    QCOMPARE(TLPreferences::objectForKey(QStringLiteral("TLWindowPosition Tasks")).toString(), QStringLiteral("{100, 350}"));
    window.setFrame(Rect(0, 0, 300, 150), false);
    QVERIFY(TLWindow::setTopLeftUsingName(&window, QStringLiteral("Tasks")));
    QCOMPARE(window.frame(), Rect(100, 200, 300, 150));
    TLPreferences::restoreDefaultValueForKey(QStringLiteral("TLWindowPosition Tasks"));
    platform::Screen::setFakeScreens({platform::Screen(1.0)});
}

void TLWindowTest::frameIsRememberedByName()
{
    const QString key = QStringLiteral("Window Frame Sheet");
    QVERIFY(!TLWindow::frameUsingName(QStringLiteral("Sheet")));
    TLWindow::saveFrameUsingName(Rect(10, 20, 300, 200), QStringLiteral("Sheet"));
    QCOMPARE(TLPreferences::objectForKey(key).toString(), QStringLiteral("{{10, 20}, {300, 200}}"));
    QCOMPARE(TLWindow::frameUsingName(QStringLiteral("Sheet")), std::optional<Rect>(Rect(10, 20, 300, 200)));

    // Nothing to restore from a frame without area or from a value of another kind.
    TLWindow::saveFrameUsingName(Rect(10, 20, 0, 200), QStringLiteral("Sheet"));
    QVERIFY(!TLWindow::frameUsingName(QStringLiteral("Sheet")));
    TLPreferences::setObject(42, key);
    QVERIFY(!TLWindow::frameUsingName(QStringLiteral("Sheet")));
    TLPreferences::restoreDefaultValueForKey(key);
}

void TLWindowTest::escapeClosesACancelableWindow()
{
    TLCancelableWindow window;
    window.show();
    // Escape with Shift held must not count as cancel, so the window has to stay open until the
    // plain key.
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(!window.isClosed());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isClosed());
}
