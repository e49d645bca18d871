#include "tests/Tessellaray/Image/TLImageControllerFullScreenTest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Screens/Screen.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QTest>

using platform::Point;
using platform::Rect;
using platform::Size;

void TLImageControllerFullScreenTest::init()
{
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
}

void TLImageControllerFullScreenTest::cleanup()
{
    platform::Screen::clearFakeScreens();
}

void TLImageControllerFullScreenTest::enteringFitsTheScreenAndLeavingRestoresTheZoom()
{
    // The screen the window really fills: what is visible is compared with it.
    platform::Screen::clearFakeScreens();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QVERIFY(screen.width() > screen.height() / 2);
    // A tall picture: its fit is limited by the screen's height, where the bars would cut it.
    ImageWindow shown(picture(m_folder, 150, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    auto *window = qobject_cast<TLDocumentWindow *>(shown.window());
    QVERIFY(window);
    // The main menu's menus, as the program's windows have them.
    QMenuBar *menuBar = window->menuBar();
    if (menuBar->actions().isEmpty())
        menuBar->addMenu(QStringLiteral("View"));
    shown.window()->show();
    const Rect before = shown.window()->frame();
    const Size contentBefore = controller->contentRectForFrameRect(before).size;
    QCOMPARE(controller->fullscreenFrameForContentSize(Size{30, 20}), Rect(0, 0, 30, 20));

    QToolBar *toolBar = controller->toolbar()->toolBarWidget();
    QVERIFY(toolBar->isVisible() && menuBar->isVisible() && menuBar->height() > 0);
    window->toggleFullScreen(nullptr);
    QVERIFY(controller->fullscreen());
    const float fit = std::min(float(screen.width()) / 150.0f, float(screen.height()) / 300.0f);
    QCOMPARE(controller->currentZoom(), fit);
    QCOMPARE(controller->savedFSZoom(), 0.5f);
    QCOMPARE(controller->savedFSWindowTopLeft(), TopLeftOfRect(before));
    QCOMPARE(controller->savedFSWindowContentSize(), contentBefore);

    // The toolbar and the menu bar hide (the toolbar stays on as a setting), so the picture has
    // the whole screen and no part of it lies behind a scroll bar.
    // The menu bar folds away but stays visible to Qt, which takes its menus' shortcuts (leaving
    // full screen among them) only from a visible bar.
    QVERIFY(controller->toolbar()->isVisible());
    QVERIFY(!toolBar->isVisible());
    QTRY_COMPARE(menuBar->height(), 0);
    QVERIFY(menuBar->isVisible());
    QScrollArea *scroll = controller->scrollView();
    QTRY_COMPARE(scroll->viewport()->size(), screen);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(controller->currentSize().height, double(screen.height()));
    QVERIFY(controller->currentSize().width <= screen.width());

    // The pointer at the top edge brings both back; leaving them hides them again.
    window->trackPointerForFullScreenBars(window->mapToGlobal(QPoint(screen.width() / 2, 0)));
    QVERIFY(toolBar->isVisible());
    QTRY_VERIFY(menuBar->height() > 0);
    window->trackPointerForFullScreenBars(window->mapToGlobal(QPoint(screen.width() / 2, 5)));
    QVERIFY(toolBar->isVisible());
    window->trackPointerForFullScreenBars(window->mapToGlobal(QPoint(screen.width() / 2, screen.height() / 2)));
    QVERIFY(!toolBar->isVisible());
    QTRY_COMPARE(menuBar->height(), 0);

    // The state tells where the window was, not where full screen put it.
    const QVariantMap state = controller->windowState();
    QCOMPARE(state.value(TLWindowStateTopLeftKey).toString(), platform::stringFromPoint(TopLeftOfRect(before)));
    QCOMPARE(state.value(TLWindowStateContentSizeKey).toString(), platform::stringFromSize(contentBefore));
    QCOMPARE(state.value(TLWindowStateZoomKey).toFloat(), fit);
    QVERIFY(state.value(TLWindowStateToolbarVisibleKey).toBool());
    // A state applied in full screen leaves the toolbar as it is.
    controller->applyWindowState({{TLWindowStateToolbarVisibleKey, false}});
    QVERIFY(controller->toolbar()->isVisible());
    // The window cannot be resized meanwhile.
    QCOMPARE(controller->windowWillResize(Size{200, 200}), shown.window()->frame().size);
    // A picture too large for the window is fitted into it, centred.
    const QRect area = scroll->geometry();
    const Rect fitted = controller->fullscreenFrameForContentSize(Size{3000 * 4, 2000 * 4});
    QVERIFY(fitted.size.width <= area.width() && fitted.size.height <= area.height());
    QVERIFY(fitted.size.width == area.width() || fitted.size.height == area.height());
    QVERIFY(std::abs(fitted.midX() - area.width() / 2.0) <= 0.5);
    // The menu command says what it does now.
    platform::MenuItem command(QStringLiteral("Enter Full Screen"), QStringLiteral("toggleFullScreen:"));
    window->validateMenuItem(&command);
    QCOMPARE(command.title(), QStringLiteral("Exit Full Screen"));

    window->toggleFullScreen(nullptr);
    QVERIFY(!controller->fullscreen());
    QVERIFY(toolBar->isVisible() && menuBar->isVisible());
    QTRY_VERIFY(menuBar->height() > 0);
    QCOMPARE(controller->currentZoom(), 0.5f);
    // The controller hears that the window is out once the window has its frame back.
    QTRY_COMPARE(controller->savedFSZoom(), 0.0f);
    QCOMPARE(shown.window()->frame(), before);
    QCOMPARE(controller->currentZoom(), 0.5f);
    QCOMPARE(controller->savedFSWindowTopLeft(), Point());
    QCOMPARE(controller->savedFSWindowContentSize(), Size());
    window->validateMenuItem(&command);
    QCOMPARE(command.title(), QStringLiteral("Enter Full Screen"));
    QCOMPARE(controller->windowWillUseFullScreenPresentationOptions(1), quint64(1 | 2048));
}

void TLImageControllerFullScreenTest::fitIsCappedOrKeptOnRequest_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("preserves");
    QTest::addColumn<float>("zoom");
    QTest::newRow("small, enlarged") << 200 << 100 << false << 7.2f;
    QTest::newRow("capped") << 100 << 100 << false << 8.0f;
    QTest::newRow("kept") << 200 << 100 << true << 0.5f;
}

void TLImageControllerFullScreenTest::fitIsCappedOrKeptOnRequest()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, preserves);
    QFETCH(float, zoom);
    ImageWindow shown(picture(m_folder, width, height), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    controller->setFullscreenPreservesZoom(preserves);
    shown.window()->show();
    qobject_cast<TLDocumentWindow *>(shown.window())->toggleFullScreen(nullptr);
    QCOMPARE(controller->currentZoom(), zoom);
}

void TLImageControllerFullScreenTest::aHiddenWindowKeepsTheFullScreenZoom()
{
    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    controller->windowWillEnterFullScreen();
    QCOMPARE(controller->savedFSZoom(), 0.0f);
    controller->windowDidEnterFullScreen();
    controller->windowWillExitFullScreen();
    controller->windowDidExitFullScreen();
    QCOMPARE(controller->currentZoom(), 4.5f);
}

void TLImageControllerFullScreenTest::aFailedEntryIsUndone()
{
    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    shown.window()->show();
    controller->windowWillEnterFullScreen();
    QCOMPARE(controller->currentZoom(), 4.5f);
    controller->windowDidFailToEnterFullScreen();
    QCOMPARE(controller->currentZoom(), 0.5f);
    QCOMPARE(controller->savedFSZoom(), 0.0f);
    QCOMPARE(controller->savedFSWindowContentSize(), Size());
    QVERIFY(!qobject_cast<TLDocumentWindow *>(shown.window())->suspendConstrainingToScreen());
}
