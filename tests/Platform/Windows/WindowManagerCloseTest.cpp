#include "tests/Platform/Windows/WindowManagerCloseTest.h"

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

void WindowManagerCloseTest::closesAsCloseDoesAndComesBack()
{
    platform::WindowController controller(new platform::Window);
    platform::Window *window = controller.window();
    QSignalSpy willClose(window, &platform::Window::windowWillClose);
    controller.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // What the window manager's close reaches the program as: a close of the native window.
    window->windowHandle()->close();
    QTRY_VERIFY(window->isClosed());
    QCOMPARE(willClose.count(), 1);
    QVERIFY(!window->isVisible());

    controller.showWindow();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isClosed());
}
