#include "tests/Platform/Windows/SheetPlacementTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"

#include <QTest>
#include <QTimer>

void SheetPlacementTest::sheetComesDownFromItsWindowsTop()
{
    platform::Window window;
    window.setGeometry(200, 150, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *sheet = new platform::Window;
    sheet->resize(300, 120);
    window.beginSheet(sheet, nullptr);
    // Centred across the window's content, its frame's top at the content's top.
    QCOMPARE(sheet->pos(), QPoint(200 + (800 - 300) / 2, 150));
    window.endSheet(sheet, 0);
    delete sheet;
}

void SheetPlacementTest::modalPanelIsCentredOverTheFrontWindow()
{
    platform::Window window;
    window.setGeometry(100, 100, 900, 700);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform::Panel panel;
    panel.resize(400, 200);
    QPoint shownAt;
    QTimer::singleShot(0, [&] {
        shownAt = panel.pos();
        platform::Application::shared()->stopModalWithCode(1);
    });
    QCOMPARE(platform::Application::runModalPanel(&panel), 1);
    QCOMPARE(shownAt, QPoint(100 + (900 - 400) / 2, 100 + (700 - 200) / 2));
}
