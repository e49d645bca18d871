/*
 * Drives the image window's controller through real windows and picture files written to a
 * temporary folder, and compares zoom, sizes, window frames, written state, menus and grabbed
 * pixels with expected values. Before a test runs, init installs one fake screen, so fitting a
 * window is measured against known limits; the live resize tests drop it again and use the
 * platform's own screen. Tests mostly build an ImageWindow, which gives access to document,
 * controller and window, and call the controller's actions directly, with a tagged menu item where
 * the action reads its sender. Results that arrive through the event loop, such as decoded tiles
 * or a changed title, are awaited with the QTRY macros or qWaitFor, since a plain comparison would
 * come too early.
 */
#include "tests/Tessellaray/Image/TLImageControllerTest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "tests/Tessellaray/Image/ImageServiceDoubles.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Tessellaray/Image/ImageWindow.h"
#include "tests/Tessellaray/Image/ProgramMainMenu.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <QTransform>

#include <memory>
#include <optional>

using platform::Point;
using platform::Rect;
using platform::Screen;
using platform::Size;

namespace {

// A screen of 1440 x 900 points whose visible part leaves 22 points at the top.
const Rect screenFrame(0, 0, 1440, 900);
// Y grows upwards from the bottom edge: a height of 878 starting at 0 leaves out the strip from
// 878 to 900, which is the top.
const Rect visibleFrame(0, 0, 1440, 878);

// A sender with a tag, as menu items are.
std::unique_ptr<platform::MenuItem> tagged(int tag, const QString &action = QString())
{
    // The caller owns the item. Written as tagged(n).get() inside a call, it lives until the end
    // of that statement, so a test that reads the item afterwards has to keep it in a variable.
    auto item = std::make_unique<platform::MenuItem>(QString(), action);
    item->setTag(tag);
    return item;
}

// The Open With list and the metadata text as the image window sees them.
struct StandInServices
{
    // The two replacements below take the addresses of these doubles. Members are destroyed in
    // reverse order, so the doubles must stay declared first in order to outlive the replacements.
    tl::test::ExternalViewersDouble viewers;
    tl::test::DocumentPropertiesDouble properties;
    TLService<TLExternalViewersService>::Replacement viewersInstalled{&viewers};
    TLService<TLDocumentPropertiesService>::Replacement propertiesInstalled{&properties};
};

// Counts the beeps of commands that cannot act.
class BeepCountingController : public TLImageController
{
public:
    int beeps = 0;

protected:
    // Does not call the base version, so a refused command is counted and makes no sound.
    void beep() override { ++beeps; }
};

} // namespace

void TLImageControllerTest::init()
{
    // Qt Test runs this before each test function and each data row, so a test that clears the
    // fake screens does not change the conditions of the next one.
    Screen::setFakeScreens({Screen(screenFrame, visibleFrame)});
}

void TLImageControllerTest::cleanup()
{
    // Runs after a failed check too, as QVERIFY and QCOMPARE merely return from the test function.
    Screen::clearFakeScreens();
}

void TLImageControllerTest::attachingTheDocumentSetsTheContentSize()
{
    TLImageController alone;
    // Without a document the content size is -1 x -1, which no picture can have.
    QCOMPARE(alone.contentSize(), (Size{-1, -1}));
    // Zoom commands before a document is attached change nothing.
    alone.setZoomPercent(1.0f);
    // Still a default-built Size: the request for 100 % left no trace.
    QCOMPARE(alone.currentSize(), Size());

    ImageWindow shown(picture(m_folder, 1000, 600), QStringLiteral("public.png"));
    QCOMPARE(shown.controller->contentSize(), (Size{1000, 600}));
    QVERIFY(shown.controller->view());
    QCOMPARE(shown.controller->view()->delegate(), shown.controller);
    // The window is built in code, its parts named as the window layout names them.
    QVERIFY(shown.window()->findChild<QScrollArea *>(QStringLiteral("scrollView")));
    // The cast gives null for a viewport of another class, so this fails if the scroll area keeps
    // Qt's plain one.
    QVERIFY(qobject_cast<TLImageClipView *>(shown.controller->scrollView()->viewport()));
    QVERIFY(!shown.controller->view()->scalesToFit());
}

void TLImageControllerTest::zoomIsCappedAndIgnoresNonsense()
{
    ImageWindow shown(picture(m_folder, 1000, 600), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // 12 lies above the limit of 8, so 1000 x 600 grows to 8000 x 4800 and not to 12000 x 7200.
    controller->setZoomPercent(12.0f);
    QCOMPARE(controller->currentZoom(), 8.0f);
    QCOMPARE(controller->view()->contentSize(), (Size{8000, 4800}));
    // Zero is ignored rather than raised to some smallest zoom: the 8.0 from before stays.
    controller->setZoomPercent(0.0f);
    QCOMPARE(controller->currentZoom(), 8.0f);

    // The sender's tag is a percentage: 150 becomes a zoom of 1.5.
    controller->setZoom(tagged(150).get());
    QCOMPARE(controller->currentZoom(), 1.5f);
    controller->makeFullSize(nullptr);
    QCOMPARE(controller->currentSize(), (Size{1000, 600}));

    // Tag 0 asks for a zoom on a sheet of the window instead of setting one.
    controller->setZoom(tagged(0).get());
    auto *sheet = shown.window()->findChild<TLZoomSheetController *>();
    QVERIFY(sheet);
    QCOMPARE(sheet->delegate(), static_cast<Zooming *>(controller));
    // Cancelling has to leave the 100 % that makeFullSize set above.
    sheet->cancel(nullptr);
    QCOMPARE(controller->currentZoom(), 1.0f);
}

void TLImageControllerTest::zoomStepsStopAtTheWindowFit()
{
    ImageWindow shown(picture(m_folder, 1000, 600), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // The steps below depend on a content area of exactly 1400 x 860, so the comparison after this
    // catches a window that was cut down on the way.
    shown.setContentSize(Size{1400, 900 - 40});
    QCOMPARE(controller->contentRectForFrameRect(shown.window()->frame()).size, (Size{1400, 860}));
    controller->makeFullSize(nullptr);
    // min(1400 / 1000, 860 / 600) = 1.4 lies between 100 % and 200 %.
    controller->makeBigger(nullptr);
    QCOMPARE(controller->currentZoom(), 1.4f);
    // From the fit the next stop is the round 200 %, not twice 1.4, which would be 2.8.
    controller->makeBigger(nullptr);
    QCOMPARE(controller->currentZoom(), 2.0f);
    controller->makeFullSize(nullptr);
    // Going down from 100 % the next stop is 50 %; the fit of 1.4 lies above and plays no part.
    controller->makeSmaller(nullptr);
    QCOMPARE(controller->currentZoom(), 0.5f);
    // The window keeps its size while the view grows and shrinks inside it.
    QCOMPARE(controller->contentRectForFrameRect(shown.window()->frame()).size, (Size{1400, 860}));
}

void TLImageControllerTest::zoomStepsEndOnceTheViewRoundsToNothing()
{
    // 40 x 30 halves to 20 x 15, 10 x 8, 5 x 4, 2 x 2, 1 x 1, then 1 x 0: zoom 0.
    ImageWindow shown(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->makeFullSize(nullptr);
    // Six halvings from 100 % arrive at 1/64: 40 / 64 = 0.625 rounds to 1, while 30 / 64 = 0.47
    // rounds to 0, hence a size of 1 x 0.
    for (int i = 0; i < 6; ++i)
        controller->makeSmaller(nullptr);
    QCOMPARE(controller->currentSize(), (Size{1, 0}));
    QCOMPARE(controller->currentZoom(), 0.0f);
    // Stepping up cannot leave zoom 0, so the size stays 1 x 0. Only asking for a definite zoom,
    // as makeFullSize does next, brings the picture back.
    controller->makeBigger(nullptr);
    QCOMPARE(controller->currentSize(), (Size{1, 0}));
    controller->makeFullSize(nullptr);
    QCOMPARE(controller->currentZoom(), 1.0f);
}

void TLImageControllerTest::desktopZoomKeysZoom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("bigger");
    const int ctrl = Qt::ControlModifier;
    // Qt marks keys of the number pad with a modifier of their own, so Ctrl and the pad's + is a
    // different key event from Ctrl and the + of the main keys, though the key code is the same.
    const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // On a US keyboard + is Shift and =, so zooming in must also answer to the key pressed without
    // Shift.
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << true;
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << true;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << true;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << false;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << false;
}

void TLImageControllerTest::desktopZoomKeysZoom()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, bigger);
    // The menu has to live as long as the key is being handled. Checking that it loaded keeps a
    // missing menu from looking like a shortcut that does not work.
    const ProgramMainMenu menu;
    QVERIFY(menu.isLoaded());
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    shown.window()->show();
    shown.window()->activateWindow();
    // Qt matches shortcuts against the active window, so a key sent before activation could be
    // lost.
    QVERIFY(QTest::qWaitForWindowActive(shown.window()));
    shown.controller->makeFullSize(nullptr);
    QTest::keyClick(shown.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The two comparisons together also catch a key that did nothing. At a zoom of 1.0 both
    // left-hand sides are false, so the first fails for a row that enlarges and the second for a
    // row that reduces.
    QCOMPARE(shown.controller->currentZoom() > 1.0f, bigger);
    QCOMPARE(shown.controller->currentZoom() < 1.0f, !bigger);
}

void TLImageControllerTest::scrollBarsFollowTheContent()
{
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    shown.window()->show();
    shown.setContentSize(Size{400, 300});
    controller->makeFullSize(nullptr);
    // From the view to its clip view and on to the scroll area: the way by which the view itself
    // finds its scroll bars.
    QScrollArea *area = controller->view()->enclosingClipView()->scrollView();
    QVERIFY(area);
    const auto barsShown = [area] {
        return QList<bool>{area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible()};
    };
    // Bars appear and vanish with the layout that follows a size change, so their visibility is
    // polled instead of read once.
    QTRY_COMPARE(barsShown(), (QList<bool>{false, false}));
    // Picture and window are both 400 x 300, so one step up makes the picture too large in both
    // directions and calls for both bars.
    controller->makeBigger(nullptr);
    QTRY_COMPARE(barsShown(), (QList<bool>{true, true}));
    // Back at a size that fits the window, the bars go and the whole picture shows.
    controller->makeFullSize(nullptr);
    QTRY_COMPARE(barsShown(), (QList<bool>{false, false}));
    // A bar still taking up room would make the visible area narrower or lower than 400 x 300.
    QCOMPARE(controller->view()->visibleRect().size, (Size{400, 300}));
}

void TLImageControllerTest::quarterTurnExchangesTheContentSize()
{
    ImageWindow shown(picture(m_folder, 1000, 600), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // One state carries both the turn and the zoom, and the sizes below must reflect the two
    // together.
    controller->applyWindowState({{TLWindowStateRotationKey, 90}, {TLWindowStateZoomKey, 0.5}});
    QVERIFY(controller->sideways());
    QCOMPARE(controller->contentSize(), (Size{600, 1000}));
    QCOMPARE(controller->currentSize(), (Size{300, 500}));
    // The view counts along the picture's own axes: 1000 x 600 at 0.5 is 500 x 300. The
    // controller's currentSize gives the sides as seen, 300 x 500.
    QCOMPARE(controller->view()->contentSize(), (Size{500, 300}));
    // Turning on by 180 degrees in all is no quarter turn: the sides go back.
    controller->applyWindowState({{TLWindowStateRotationKey, 180}});
    // The angle in a state is the whole turn and is not added to the present one: 90 and 180 would
    // make 270, which is still sideways.
    QCOMPARE(controller->contentSize(), (Size{1000, 600}));
    controller->applyWindowState({{TLWindowStateRotationKey, -90}});
    QCOMPARE(controller->contentSize(), (Size{600, 1000}));
    // From -90 to 90 the picture is sideways before and after, so the sides must not be exchanged
    // a second time.
    controller->applyWindowState({{TLWindowStateRotationKey, 90}});
    QCOMPARE(controller->contentSize(), (Size{600, 1000}));
}

void TLImageControllerTest::newWindowFitsTheImageToTheScreen_data()
{
    QTest::addColumn<Size>("picture");
    // A value of -1 marks a zoom that depends on the window's decorations. For such a row the test
    // checks that the picture is reduced and fills one side, not an exact number.
    QTest::addColumn<float>("zoom");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("fits: actual size") << Size{1000, 600} << 1.0f << false;
    // The screen is the limit: 878 points less the window's decorations.
    QTest::newRow("too large: reduced to fit") << Size{3000, 2000} << -1.0f << false;
    // A small picture is not enlarged to fill the window: it stays at 100 % and the window is
    // larger than it needs.
    QTest::newRow("smaller than the window's minimum") << Size{40, 30} << 1.0f << false;
}

void TLImageControllerTest::newWindowFitsTheImageToTheScreen()
{
    QFETCH(Size, picture);
    QFETCH(float, zoom);
    QFETCH(bool, scrolls);
    // The leading :: is needed to call the helper function, because the fetched Size of the same
    // name hides it here.
    ImageWindow shown(::picture(m_folder, int(picture.width), int(picture.height)),
                      QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->applyWindowState(TLWindowState::defaultImageWindowState());

    const Rect frame = shown.window()->frame();
    const Rect content = controller->contentRectForFrameRect(frame);
    if (zoom > 0) {
        QCOMPARE(controller->currentZoom(), zoom);
    } else {
        QVERIFY(controller->currentZoom() < 1.0f);
        // The whole image shows: one side fills the available space.
        const Size current = controller->currentSize();
        // Neither side may stick out, and the next check asks for one side to match. Before
        // decorations, 878 / 2000 = 0.439 is less than 1440 / 3000 = 0.48, so the height is the
        // tighter limit for 3000 x 2000.
        QVERIFY(current.width <= content.size.width && current.height <= content.size.height);
        QVERIFY(qFuzzyCompare(current.width, content.size.width) ||
                qFuzzyCompare(current.height, content.size.height));
    }
    // The window is zoomed to its ideal frame, inside the visible part of the screen.
    QVERIFY(controller->isZoomed());
    QVERIFY(visibleFrame.contains(Point{frame.minX(), frame.minY()}));
    // The far edges may coincide with those of the visible part, as they do when the window fills
    // it, hence <= here.
    QVERIFY(frame.maxX() <= visibleFrame.maxX() && frame.maxY() <= visibleFrame.maxY());
    const QSize minimum = shown.window()->minimumSize();
    // The minimum applies to the frame even when the picture would need far less, as 40 x 30 does.
    QVERIFY(frame.size.width >= minimum.width() && frame.size.height >= minimum.height());
    // The visible area can be wider than the picture when the window is held at its minimum size,
    // so the width is compared with >= and not for equality.
    if (!scrolls) {
        // Shown whole, so the clip view is not scrolled into the image.
        QVERIFY(controller->view()->visibleRect().size.width >= controller->currentSize().width);
    }
}

void TLImageControllerTest::aLargePictureRestoredAtActualSizeSaysItIsLoading()
{
    const qint64 prompt = TLImage::promptDecodePixels();
    // With the limit at 1000 pixels, 2400 x 1800 = 4,320,000 pixels is far too much to decode at
    // once, and the background way is taken.
    TLImage::setPromptDecodePixels(1000);
    // The limit is static and would carry over into later tests. The guard restores it on every
    // way out, including the early return of a failed check.
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    ImageWindow shown(picture(m_folder, 2400, 1800), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // A window brought back at 100 %: its first paint is at actual size, with nothing decoded.
    controller->applyWindowState({{TLWindowStateZoomKey, 1.0}});
    shown.window()->show();
    shown.setContentSize(Size{500, 400});
    TLImageView *view = controller->view();
    QVERIFY(view->tiled());
    const auto grabVisible = [view] {
        // The visible rect counts y from the bottom, grab from the top. In a view 1800 high, a
        // visible part from 0 to 400 therefore starts at 1800 - 400 = 1400 for grab.
        const Rect visible = view->visibleRect();
        return view->grab(QRect(int(visible.minX()), int(view->height() - visible.maxY()), int(visible.size.width),
                                int(visible.size.height)))
            .toImage();
    };

    // The paint neither decodes nor shrinks the picture: that is left to a worker, whose
    // results only the event loop delivers, and the window says the picture is loading.
    const QImage waiting = grabVisible();
    // Taken after the first paint, so that the checks below tell what that paint did to the image.
    const std::shared_ptr<TLImage> image = shown.document->image();
    QVERIFY(view->isWaitingForContent());
    QVERIFY(view->isShowingProgress());
    QVERIFY(image->reducedDecode().isNull());
    QVERIFY(waiting.pixelColor(waiting.width() / 2, waiting.height() / 2) != view->palette().color(QPalette::Window));

    // qWaitFor runs the event loop, without which the worker's results would never arrive. The 20
    // seconds are an upper limit and are not spent when the display is complete sooner.
    QVERIFY(QTest::qWaitFor([view] { return view->isDisplayComplete(); }, 20000));
    const QImage painted = grabVisible();
    QVERIFY(!view->isShowingProgress());
    // Sampled a quarter of the way in, not at the centre: when the picture is shown centred, its
    // quadrants meet there and the pixel could be a blend of two colours.
    const QColor middle = painted.pixelColor(painted.width() / 4, painted.height() / 4);
    QVERIFY2(tl::test::nearlyEqual(middle, Qt::red) || tl::test::nearlyEqual(middle, Qt::green)
                 || tl::test::nearlyEqual(middle, Qt::blue) || tl::test::nearlyEqual(middle, Qt::yellow),
             qPrintable(middle.name()));
}

void TLImageControllerTest::fillScreenEnlargesASmallImage()
{
    ImageWindow shown(picture(m_folder, 200, 100), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // The zoom entry holds a special value here instead of a factor, and the controller derives
    // the real zoom from the screen.
    controller->applyWindowState({{TLWindowStateZoomKey, double(TLWindowState::zoomToFillScreen)},
                                  {TLWindowStateRestoresScrollingKey, true}});
    // Width-bound: 1440 points less the decorations, over 200.
    QVERIFY(controller->currentZoom() > 6.0f);
    // 1440 / 200 = 7.2 is what the width would allow with no decorations at all. The height would
    // allow 878 / 100 = 8.78, so it is the width that limits. The lower bound of 6 leaves 240
    // points for decorations.
    QVERIFY(controller->currentZoom() <= 7.2f);
    QCOMPARE(controller->currentSize().width,
             controller->contentRectForFrameRect(shown.window()->frame()).size.width);
}

namespace {

// Resizes the window as the window manager does when the person drags its frame: Qt hears of
// it from the window system, not from the program.
void dragFrameTo(platform::Window *window, QSize size)
{
    // Goes to the native window, not to the widget. The new size comes back as an event from the
    // window system, which is what the window takes for a drag.
    window->windowHandle()->resize(size);
    // The widget learns of the size only when that event is handled, so the comparison is repeated
    // until it holds.
    QTRY_COMPARE(window->size(), size);
}

} // namespace

void TLImageControllerTest::liveResize_data()
{
    QTest::addColumn<bool>("shift");
    QTest::newRow("plain: the picture keeps its zoom") << false;
    QTest::newRow("Shift: the picture scales with the window") << true;
}

void TLImageControllerTest::liveResize()
{
    QFETCH(bool, shift);
    // The sizes here come from the window system, so the platform's real screen takes the place of
    // the fake one from init.
    Screen::clearFakeScreens();
    ImageWindow shown(picture(m_folder, 400, 200), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    platform::Window *window = shown.window();
    controller->setZoomPercent(0.5f);
    window->show();
    // Showing creates the native window that windowHandle returns. Waiting for exposure also lets
    // the events of showing pass, so they are not mixed up with the drag.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->inLiveResize());
    QWindow *handle = window->windowHandle();
    // Shift has to be down before the first drag event, because the checks right after that event
    // already expect the picture to scale.
    if (shift)
        QTest::keyPress(handle, Qt::Key_Shift, Qt::ShiftModifier);

    const QSize first = window->size() + QSize(100, 50);
    dragFrameTo(window, first);
    QVERIFY(window->inLiveResize());
    QCOMPARE(controller->scalesToFit(), shift);
    QCOMPARE(controller->view()->scalesToFit(), shift);
    // With Shift the window is held to the picture's own 2 to 1 ratio; a default-built Size means
    // that it can take any shape.
    QCOMPARE(window->contentAspectRatio(), (shift ? Size{400, 200} : Size()));
    const Size area = controller->contentRectForFrameRect(window->frame()).size;
    // The smaller quotient keeps the whole picture in view. For an area of 600 x 260 the choice is
    // between 600 / 400 = 1.5 and 260 / 200 = 1.3, and 1.3 is taken.
    QCOMPARE(controller->currentZoom(), shift ? float(std::min(area.width / 400, area.height / 200)) : 0.5f);
    // Further drags belong to the same resize.
    dragFrameTo(window, first + QSize(20, 10));
    QVERIFY(window->inLiveResize());
    // The key goes up after the last drag. The zoom reached must survive both this and the end of
    // the resize.
    if (shift)
        QTest::keyRelease(handle, Qt::Key_Shift, Qt::NoModifier);

    // A short quiet time ends it: free resizing again, the picture at the zoom it reached.
    QTRY_VERIFY(!window->inLiveResize());
    QVERIFY(!controller->scalesToFit());
    QVERIFY(!controller->view()->scalesToFit());
    QCOMPARE(window->contentAspectRatio(), Size());
    // Measured anew, since the second drag has made the window larger than it was when the first
    // area was taken.
    const Size reached = controller->contentRectForFrameRect(window->frame()).size;
    if (shift)
        QCOMPARE(controller->currentZoom(), float(std::min(reached.width / 400, reached.height / 200)));
    else
        QCOMPARE(controller->currentZoom(), 0.5f);

    // A resize the program makes is none.
    window->resize(window->size() + QSize(10, 10));
    QVERIFY(!window->inLiveResize());
}

void TLImageControllerTest::theEndOfALiveResizeKeepsTheTitleBarOnTheScreen()
{
    Screen::clearFakeScreens();
    ImageWindow shown(picture(m_folder, 400, 200), QStringLiteral("public.png"));
    platform::Window *window = shown.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const Rect visible = window->screen()->visibleFrame();
    // The title bar above the screen's top, as a drag by the top edge can leave it.
    window->move(window->x(), -40);
    QVERIFY(window->frame().maxY() > visible.maxY());
    // The move alone starts no live resize. This small drag does, and its end is the moment at
    // which the window is brought back.
    dragFrameTo(window, window->size() + QSize(0, 20));
    QTRY_VERIFY(!window->inLiveResize());
    QVERIFY(window->frame().maxY() <= visible.maxY());
}

void TLImageControllerTest::windowStateRoundTrip_data()
{
    QTest::addColumn<QVariantMap>("state");
    QTest::newRow("zoom") << QVariantMap{{TLWindowStateZoomKey, 0.25}};
    QTest::newRow("turned right") << QVariantMap{{TLWindowStateZoomKey, 0.5}, {TLWindowStateRotationKey, 90}};
    QTest::newRow("turned left") << QVariantMap{{TLWindowStateZoomKey, 0.5}, {TLWindowStateRotationKey, -90}};
    QTest::newRow("upside down, mirrored") << QVariantMap{{TLWindowStateZoomKey, 2.0},
                                                          {TLWindowStateRotationKey, 180},
                                                          {TLWindowStateFlippedHorizontalKey, true}};
    QTest::newRow("flipped vertically")
        << QVariantMap{{TLWindowStateZoomKey, 1.0}, {TLWindowStateFlippedVerticalKey, true}};
    QTest::newRow("second page") << QVariantMap{{TLWindowStateZoomKey, 1.0}, {TLWindowStateImageIndexKey, 1}};
    // A hidden toolbar keeps no modes; a shown one keeps how it shows its items.
    QTest::newRow("toolbar hidden") << QVariantMap{{TLWindowStateZoomKey, 1.0}, {TLWindowStateToolbarVisibleKey, false}};
    QTest::newRow("toolbar text only, small")
        << QVariantMap{{TLWindowStateZoomKey, 1.0},
                       {TLWindowStateToolbarVisibleKey, true},
                       {TLWindowStateToolbarDisplayModeKey, 3},
                       {TLWindowStateToolbarSizeModeKey, 2}};
}

void TLImageControllerTest::windowStateRoundTrip()
{
    QFETCH(QVariantMap, state);
    // Three pages in one file, so that the row asking for image index 1 has such a page; the other
    // rows use the same file.
    const QString path =
        writePicture(m_folder, QStringLiteral("pages.tiff"), tl::test::multiPageTiff(3, 400, 300));
    ImageWindow first(path, QStringLiteral("public.tiff"));
    first.controller->applyWindowState(state);
    const QVariantMap written = first.controller->windowState();
    // Compared as numbers because a value may come back in another type than it was given: true
    // and 1 both read as 1.0.
    for (const QString &key : state.keys())
        QCOMPARE(written.value(key).toDouble(), state.value(key).toDouble());
    // Keys at their defaults are left out.
    for (const QString &key : {TLWindowStateRotationKey, TLWindowStateFlippedHorizontalKey,
                               TLWindowStateFlippedVerticalKey, TLWindowStateImageIndexKey})
        QCOMPARE(written.contains(key), state.contains(key));
    // No row sets this key: the controller adds it by itself, and with it the second window below
    // takes over the content size as well.
    QCOMPARE(written.value(TLWindowStateRestoresScrollingKey), QVariant(true));
    // Stored as a number (1 or 0), as older files hold it.
    QCOMPARE(written.value(TLWindowStateToolbarVisibleKey).typeId(), QMetaType::LongLong);
    const bool toolbarShown = written.value(TLWindowStateToolbarVisibleKey).toBool();
    // A row that does not mention the toolbar expects it to be shown, hence the default of true.
    QCOMPARE(toolbarShown, state.value(TLWindowStateToolbarVisibleKey, true).toBool());
    QCOMPARE(written.contains(TLWindowStateToolbarDisplayModeKey), toolbarShown);
    QCOMPARE(written.contains(TLWindowStateToolbarSizeModeKey), toolbarShown);

    // A fresh window of the same file given that state shows the same.
    ImageWindow second(path, QStringLiteral("public.tiff"));
    second.controller->applyWindowState(written);
    const QVariantMap again = second.controller->windowState();
    // A key missing from both maps yields two invalid variants, which compare equal, so keys left
    // out at their defaults can stand in this list.
    for (const QString &key :
         {TLWindowStateZoomKey, TLWindowStateRotationKey, TLWindowStateFlippedHorizontalKey,
          TLWindowStateFlippedVerticalKey, TLWindowStateImageIndexKey, TLWindowStateContentSizeKey,
          TLWindowStateToolbarVisibleKey, TLWindowStateToolbarDisplayModeKey, TLWindowStateToolbarSizeModeKey})
        QCOMPARE(again.value(key), written.value(key));
}

void TLImageControllerTest::windowStateKeepsWindowPlaceAndScroll()
{
    const QString path = picture(m_folder, 3000, 2000);
    ImageWindow first(path, QStringLiteral("public.png"));
    // Y counts upwards, so 700 is the frame's top edge, 178 points below the top of the visible
    // part at 878. At 100 % the picture of 3000 x 2000 is larger than the 600 x 400 area both
    // ways, which leaves room to scroll.
    first.controller->applyWindowState(
        {{TLWindowStateTopLeftKey, platform::stringFromPoint(Point{100, 700})},
         {TLWindowStateZoomKey, 1.0},
         {TLWindowStateRestoresScrollingKey, true},
         {TLWindowStateContentSizeKey, platform::stringFromSize(Size{600, 400})},
         {TLWindowStateScrollPositionKey, platform::stringFromPoint(Point{250, 1500})}});
    QCOMPARE(TopLeftOfRect(first.window()->frame()), (Point{100, 700}));
    // The stored size is that of the content area, without the window's decorations, while the
    // stored place is the corner of the whole frame.
    QCOMPARE(first.controller->contentRectForFrameRect(first.window()->frame()).size, (Size{600, 400}));
    const QVariantMap written = first.controller->windowState();
    QCOMPARE(written.value(TLWindowStateTopLeftKey).toString(), platform::stringFromPoint(Point{100, 700}));
    QCOMPARE(written.value(TLWindowStateContentSizeKey).toString(), platform::stringFromSize(Size{600, 400}));
    QCOMPARE(written.value(TLWindowStateScrollPositionKey).toString(),
             platform::stringFromPoint(Point{250, 1500}));

    // Without a scroll point the image is centred.
    ImageWindow second(path, QStringLiteral("public.png"));
    second.controller->applyWindowState(
        {{TLWindowStateZoomKey, 1.0},
         {TLWindowStateRestoresScrollingKey, true},
         {TLWindowStateContentSizeKey, platform::stringFromSize(Size{600, 400})}});
    const Rect visible = second.controller->view()->visibleRect();
    QCOMPARE(visible.size, (Size{600, 400}));
    // Half of 3000 and half of 2000: the visible part runs from 1200 to 1800 across and from 800
    // to 1200 upwards.
    QCOMPARE(visible.midX(), 1500.0);
    QCOMPARE(visible.midY(), 1000.0);

    // A place on a screen that is gone leaves the window on its current screen.
    ImageWindow third(path, QStringLiteral("public.png"));
    third.controller->applyWindowState(
        {{TLWindowStateTopLeftKey, platform::stringFromPoint(Point{5000, 5000})},
         {TLWindowStateZoomKey, 0.0}});
    QVERIFY(third.controller->currentZoom() < 1.0f);
    // An empty state resets the turn and gives the window its ideal frame again.
    third.controller->rotateRight(nullptr);
    // The turn and this frame are set so that the empty state has something to undo; without them
    // the checks below could pass with nothing done.
    third.window()->setFrame(Rect(10, 10, 500, 400), false);
    third.controller->applyWindowState({});
    QVERIFY(!third.controller->sideways());
    // An invalid variant means that the key is absent: a picture that is not turned writes no
    // angle.
    QCOMPARE(third.controller->windowState().value(TLWindowStateRotationKey), QVariant());
    QCOMPARE(third.window()->frame(), third.controller->idealFrameForScreen(third.window()->screen()));
}

void TLImageControllerTest::windowStateFilterComesBeforeTheZoom()
{
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(1.0f);
    TLImageFilter filter;
    filter.setValue(0.5, QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"));
    // The document's thumbnail announces the filter as it is set: the zoom is still the old one.
    std::optional<float> zoomWhenFiltered;
    QObject observer;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, TLThumbnailChanged, shown.document->thumbnail(),
        [&](const platform::Notification &) { zoomWhenFiltered = controller->currentZoom(); });
    controller->applyWindowState({{TLWindowStateFilterKey, filter.serializedData()}, {TLWindowStateZoomKey, 0.25}});
    // The callback refers to local variables of this function, so it must be removed before they
    // go out of scope.
    platform::NotificationCenter::defaultCenter()->removeObserver(&observer);
    QVERIFY(zoomWhenFiltered);
    // 1.0 is the zoom from before the state and 0.25 the one inside it. Seeing 1.0 shows that the
    // filter was set first, though the map brings both at once.
    QCOMPARE(*zoomWhenFiltered, 1.0f);
    QCOMPARE(controller->currentZoom(), 0.25f);
    QVERIFY(controller->filter() && controller->filter()->isFiltered());
}

void TLImageControllerTest::pagesWrapAround()
{
    const QString path =
        writePicture(m_folder, QStringLiteral("three.tiff"), tl::test::multiPageTiff(3, 64, 48));
    ImageWindow shown(path, QStringLiteral("public.tiff"));
    TLImageController *controller = shown.controller;
    QCOMPARE(controller->pageCount(), 3);
    QCOMPARE(shown.document->imageIndex(), quint64(0));
    // Indexes count from 0, so one step back from the first of three pages leads to 2, and one
    // step on leads back to 0.
    controller->showPreviousPage(nullptr);
    QCOMPARE(shown.document->imageIndex(), quint64(2));
    controller->showNextPage(nullptr);
    QCOMPARE(shown.document->imageIndex(), quint64(0));
    // For this action the sender's tag is the index of the page.
    controller->performAction(TLImageAction::setPage, tagged(1).get());
    QCOMPARE(shown.document->imageIndex(), quint64(1));

    // The Pages menu checks the page shown.
    const auto current = tagged(1, TLImageAction::setPage);
    const auto other = tagged(2, TLImageAction::setPage);
    // Validating an item also sets its check mark, so the items are kept in variables and their
    // states read after the calls. The second call is made for that effect alone.
    QVERIFY(controller->validateMenuItem(current.get()));
    controller->validateMenuItem(other.get());
    QCOMPARE(current->state(), platform::MenuItem::State::On);
    QCOMPARE(other->state(), platform::MenuItem::State::Off);

    // Each page is drawn from its own pixels: page 1 is grey level 100.
    controller->setZoomPercent(1.0f);
    QImage drawn(64, 48, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixel is read. The context uses the painter
        // and is declared after it, so it is destroyed first.
        QPainter painter(&drawn);
        platform::GraphicsContext context(painter, 48);
        controller->drawInRect(Rect(0, 0, 64, 48), Rect(0, 0, 64, 48), &context);
    }
    QVERIFY(tl::test::nearlyEqual(drawn.pixelColor(32, 24), QColor(100, 100, 100)));
}

void TLImageControllerTest::titleShowsZoomOnlyWhenVisibleAndNotActualSize()
{
    ImageWindow shown(picture(m_folder, 1000, 600), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // Read from the document so that the test does not depend on how the display name is formed
    // from the file.
    const QString name = shown.document->displayName();
    controller->setZoomPercent(0.5f);
    // A hidden window is not titled with its zoom.
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name);
    shown.window()->show();
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name + QStringLiteral(" (50%)"));
    controller->setZoomPercent(1.0f);
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name);
    // The title follows a zoom change once it settles.
    controller->setZoomPercent(0.25f);
    // The window's own title is changed later, from the event loop, and has to be waited for. The
    // calls above ask the controller for the text and get it at once.
    QTRY_COMPARE(shown.window()->title(), name + QStringLiteral(" (25%)"));
}

void TLImageControllerTest::commandsWithoutAFileOrViewerDoNothing()
{
    // Must be in place before the controller asks for viewers, so that the programs installed on
    // the machine do not decide the result.
    StandInServices others;
    ImageWindow shown(picture(m_folder, 100, 80), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // No viewer is known: the menu item is off.
    const auto viewer = tagged(0, TLImageAction::openWithApplication);
    QVERIFY(!controller->validateMenuItem(viewer.get()));
    const auto newView = tagged(0, TLImageAction::openNewView);
    QVERIFY(controller->validateMenuItem(newView.get()));
    // Without a selection there is nothing to copy or crop, and nothing is cropped.
    for (const QString &action : {TLImageAction::copy, TLImageAction::cropSelection, TLImageAction::uncrop}) {
        const auto item = tagged(0, action);
        QVERIFY2(!controller->validateMenuItem(item.get()), qPrintable(action));
    }
    // Stepping through the pages of a single picture stays on it.
    controller->showNextPage(nullptr);
    // With a single page the step wraps from index 0 to index 0.
    QCOMPARE(shown.document->imageIndex(), quint64(0));
}

namespace {

// Turns a menu into a list that can be compared at once: a separator becomes "-", and an item with
// a filled submenu is named by the action of the first entry in it. An item whose submenu is empty
// falls through to its own action.
QStringList actionsOf(const platform::Menu *menu)
{
    QStringList actions;
    for (const platform::MenuItem *item : menu->items()) {
        if (item->submenu() && item->submenu()->numberOfItems() > 0)
            actions << item->submenu()->itemAtIndex(0)->actionName();
        else
            actions << (item->isSeparator() ? QStringLiteral("-") : item->actionName());
    }
    return actions;
}

} // namespace

void TLImageControllerTest::contextMenuLeavesOutWhatCannotApply()
{
    const QString path = picture(m_folder, 100, 80);
    ImageWindow withFile(path, QStringLiteral("public.png"));
    // No selection and no crop: no Crop or Uncrop, and no separator left at the top.
    QCOMPARE(
        actionsOf(withFile.controller->menu()),
        (QStringList{TLImageAction::copy, TLImageAction::selectAll, QStringLiteral("-"), TLImageAction::rotateLeft,
                     TLImageAction::rotateRight, QStringLiteral("-"), TLImageAction::setFileLabel,
                     TLImageAction::setFileRating, QStringLiteral("-"), TLImageAction::revealFileInFinder}));
    // The menu is built anew for each call, so a 20 x 20 selection inside the 100 x 80 picture is
    // enough to bring in the Crop item.
    withFile.controller->setSelectionFrame(Rect(10, 10, 20, 20));
    QVERIFY(actionsOf(withFile.controller->menu()).contains(TLImageAction::cropSelection));

    // A picture without a file has no label, rating or reveal, and no separator at the end.
    TLImageDocument untitled;
    // The pixels come from a file, but the document is handed only the image and was never opened
    // from a URL, as with a pasted picture.
    untitled.setImage(TLImage::imageWithContentsOfURL(path, true));
    auto *controller = new TLImageController;
    untitled.addWindowController(controller);
    QCOMPARE(actionsOf(controller->menu()),
             (QStringList{TLImageAction::copy, TLImageAction::selectAll, QStringLiteral("-"),
                          TLImageAction::rotateLeft, TLImageAction::rotateRight}));
    // A pasted picture has no file to show in another window.
    const auto newView = tagged(0, TLImageAction::openNewView);
    QVERIFY(!controller->validateMenuItem(newView.get()));
}

void TLImageControllerTest::pagesOfAnotherSizeKeepTheZoom()
{
    // PDF pages 100 x 80 and 150 x 80 points.
    const QString path = writePicture(m_folder, QStringLiteral("pages.pdf"), tl::test::multiPagePdf(2));
    ImageWindow shown(path, QStringLiteral("com.adobe.pdf"));
    TLImageController *controller = shown.controller;
    const Size first = controller->contentSize();
    controller->setZoomPercent(2.0f);
    controller->showNextPage(nullptr);
    const Size second = controller->contentSize();
    // The pages are compared with each other and not with 100 and 150, so the test holds at
    // whatever resolution they are read.
    QVERIFY(second.width > first.width);
    QCOMPARE(second.height, first.height);
    // Shown at the same zoom, not squeezed into the first page's size.
    QCOMPARE(controller->currentSize(), (Size{2 * second.width, 2 * second.height}));
}

void TLImageControllerTest::copyMetadataPutsPlainTextOnly()
{
    StandInServices others;
    ImageWindow shown(picture(m_folder, 100, 80), QStringLiteral("public.png"));
    shown.controller->performAction(TLImageAction::copyMetadata, nullptr);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // The whole list of formats is compared, so an additional rich text version on the clipboard
    // would fail here.
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    // The display name and a blank line come first, then one property on each line, the last one
    // ended by a newline as well.
    QCOMPARE(copied->text(), shown.document->displayName() + QStringLiteral("\n\nWidth: 100\nRows: 1\n"));
}

void TLImageControllerTest::externalViewerGetsTheFileAsOneArgument()
{
    StandInServices others;
    // A file name a shell would split and run.
    const QString path =
        writePicture(m_folder, QStringLiteral("beach; touch gone.png"),
                     tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png")));
    // The script writes its findings here; the appearance of this file is the sign that the viewer
    // has run.
    const QString received = m_folder.filePath(QStringLiteral("received.txt"));
    const QString script = m_folder.filePath(QStringLiteral("viewer.sh"));
    QFile scriptFile(script);
    QVERIFY(scriptFile.open(QIODevice::WriteOnly));
    // Writes the number of arguments and the first of them. The text goes to a temporary name that
    // is then moved into place, so the file the test waits for appears only when it is complete.
    scriptFile.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                     QFile::encodeName(received) + "'\n");
    scriptFile.close();
    // The script is started as a program of its own, so its owner needs permission to execute it.
    scriptFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // In a desktop entry %f stands for a single file. The script's path is quoted so that a space
    // in the temporary folder's name would not split it.
    const QString entry = writePicture(m_folder, QStringLiteral("viewer.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" +
                                           QFile::encodeName(script) + "\" %f\n");

    auto document = std::make_unique<TLImageDocument>();
    platform::Error error;
    QVERIFY(document->initWithContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("public.png"), &error));
    // The document is opened by hand in this test so that the counting controller can be attached
    // to it.
    auto *controller = new BeepCountingController;
    document->addWindowController(controller);

    // No viewer at that index: a beep and nothing started.
    controller->performAction(TLImageAction::openWithApplication, tagged(3).get());
    QCOMPARE(controller->beeps, 1);
    const auto item = tagged(0, TLImageAction::openWithApplication);
    QVERIFY(!controller->validateMenuItem(item.get()));

    // From here on the double offers the entry as the viewer at index 0. The item refused a moment
    // ago is now accepted, so the list is asked again each time.
    others.viewers.viewer = entry;
    QVERIFY(controller->validateMenuItem(item.get()));
    controller->performAction(TLImageAction::openWithApplication, tagged(0).get());
    QCOMPARE(controller->beeps, 1);
    // The viewer is a separate process that ends in its own time, so the test waits for its file.
    QTRY_VERIFY(QFile::exists(received));
    QFile result(received);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // The 1 is the number of arguments: the path arrived whole, with its spaces and its semicolon.
    QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("1|") + path);
    QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("gone"))));
}

void TLImageControllerTest::newWindowShowsTheFileUpright()
{
    // Quadrants 48 wide and 64 high as seen; the file holds them turned back a quarter, with
    // Exif orientation 6 saying so.
    const QImage upright = tl::test::quadrants(48, 64);
    const QVariantMap turned{
        {QStringLiteral("Orientation"), qint64(6)},
        {QStringLiteral("{TIFF}"), QVariantMap{{QStringLiteral("Orientation"), qint64(6)}}}};
    // rotate(-90) turns counter-clockwise, so the file holds 64 x 48 pixels. Orientation 6 asks
    // for a quarter turn clockwise when shown, which leads back to 48 x 64.
    const QString path = writePicture(m_folder, QStringLiteral("turned.jpg"),
                                      tl::test::encoded(upright.transformed(QTransform().rotate(-90)),
                                                        QStringLiteral("public.jpeg"), turned));
    TLImageDocument document;
    platform::Error error;
    QVERIFY(document.initWithContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("public.jpeg"), &error));
    TLImageController *controller = TLImageController::makeWindowControllerForDocument(&document);
    // Sideways refers to the stored pixels: showing the picture upright takes a quarter turn, so
    // the flag is set and the content size has its sides exchanged.
    QVERIFY(controller->sideways());
    QCOMPARE(controller->contentSize(), (Size{48, 64}));
    QCOMPARE(controller->currentZoom(), 1.0f);

    controller->window()->show();
    TLImageView *view = controller->view();
    view->displayIfNeeded();
    // The window can be larger than this small picture, so only the part that holds the content is
    // cut out, with y converted from counting upwards to counting downwards.
    const Rect frame = view->contentFrame();
    const QImage shown =
        view->grab().toImage().copy(QRect(int(frame.minX()), int(view->height() - frame.maxY()),
                                          int(frame.size.width), int(frame.size.height)));
    QCOMPARE(shown.size(), upright.size());
    // The size alone would not notice a picture that is upside down or mirrored, since 48 x 64
    // stays the same. The four corner colours do.
    for (const tl::test::Corner corner :
         {tl::test::TopLeft, tl::test::TopRight, tl::test::BottomLeft, tl::test::BottomRight})
        QVERIFY2(tl::test::nearlyEqual(tl::test::cornerColor(shown, corner),
                                       tl::test::cornerColor(upright, corner)),
                 qPrintable(QStringLiteral("corner %1").arg(int(corner))));
}

void TLImageControllerTest::actualSizeOfALargePictureDecodesInTheBackground()
{
    // Every picture counts as large here, so that a small one shows the way.
    const qint64 prompt = TLImage::promptDecodePixels();
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    ImageWindow shown(picture(m_folder, 2400, 1800), QStringLiteral("public.png"));
    shown.window()->show();
    // Far smaller than the picture, so that at 100 % most of the tiles lie out of view.
    shown.setContentSize(Size{500, 400});
    TLImageController *controller = shown.controller;
    controller->makeFullSize(nullptr);
    TLImageView *view = controller->view();
    QVERIFY(view->tiled());

    // The first drawing leaves the decode to a worker and returns at once.
    view->displayIfNeeded();
    QVERIFY(view->isWaitingForContent());
    QVERIFY(!view->isDisplayComplete());
    QVERIFY(QTest::qWaitFor([view] { return view->isDisplayComplete(); }, 20000));

    // Drawn from regions of the decode: no whole picture kept, turned or not, and no tile out
    // of view drawn.
    const std::shared_ptr<TLImage> image = shown.document->image();
    QVERIFY(image->regionsArePrepared());
    QVERIFY(image->cachedImage().isNull());
    // A reference to the view's own tiles, looked at without running the event loop in between, so
    // the set does not change during the count.
    const TLImageTiles &tiles = view->tiles();
    const Rect visible = view->visibleRect();
    int drawn = 0;
    for (qint32 row = 0; row < tiles.rows(); ++row) {
        for (qint32 col = 0; col < tiles.cols(); ++col) {
            // A tile may not exist at this place or may exist without an image; neither counts as
            // drawn.
            const TLImageTiles::Tile *tile = tiles.existingTile(row, col);
            if (!tile || tile->image.isNull())
                continue;
            ++drawn;
            QVERIFY2(tile->bounds.intersects(visible), qPrintable(platform::stringFromRect(tile->bounds)));
        }
    }
    // Both limits are needed: with no tile drawn the loop above would have passed without checking
    // anything, and with all of them drawn the view would have done work for parts that nobody
    // sees. The visible 500 x 400 is under 5 % of the picture.
    QVERIFY(drawn > 0);
    QVERIFY(drawn < tiles.rows() * tiles.cols());
    // What shows is the picture: the visible area's middle is one of its quadrants.
    const QImage grabbed = view->grab(QRect(int(visible.minX()), int(view->height() - visible.maxY()),
                                            int(visible.size.width), int(visible.size.height)))
                               .toImage();
    const QColor middle = grabbed.pixelColor(grabbed.width() / 4, grabbed.height() / 4);
    QVERIFY2(tl::test::nearlyEqual(middle, Qt::red) || tl::test::nearlyEqual(middle, Qt::green)
                 || tl::test::nearlyEqual(middle, Qt::blue) || tl::test::nearlyEqual(middle, Qt::yellow),
             qPrintable(middle.name()));
}

void TLImageControllerTest::aLargePictureIsReadFromItsDecodeOnAWorker()
{
    const qint64 prompt = TLImage::promptDecodePixels();
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    ImageWindow shown(picture(m_folder, 2400, 1800), QStringLiteral("public.png"));
    shown.window()->show();
    shown.setContentSize(Size{500, 400});
    TLImageController *controller = shown.controller;
    controller->makeFullSize(nullptr);
    TLImageView *view = controller->view();
    QVERIFY(view->tiled());
    QVERIFY(QTest::qWaitFor([view] { return view->isDisplayComplete(); }, 20000));
    // A condition for what follows: with the decode finished, any waiting seen later is due to
    // reading tiles from it and not to decoding.
    QVERIFY(shown.document->image()->regionsArePrepared());
    const auto grabVisible = [view] {
        const Rect visible = view->visibleRect();
        const QRect area(int(visible.minX()), int(view->height() - visible.maxY()), int(visible.size.width),
                         int(visible.size.height));
        return view->grab(area).toImage();
    };

    // The bottom-right corner, not drawn yet. Its pixels are decoded, but reading them from the
    // decode and making them an image is still left to a worker: the main thread only waits
    // for the event loop, showing the coarse picture meanwhile.
    view->scrollPoint({view->frame().size.width, 0});
    // Paints at the new place before the event loop has run again, so no tile for this corner can
    // have arrived yet.
    view->displayIfNeeded();
    QVERIFY(view->isWaitingForContent());
    QVERIFY(!view->isDisplayComplete());
    const QImage waiting = grabVisible();
    const QColor background = view->palette().color(QPalette::Window);
    // A pixel in the window's background colour would mean a blank area during the wait.
    QVERIFY(waiting.pixelColor(waiting.width() / 2, waiting.height() / 2) != background);

    QVERIFY(QTest::qWaitFor([view] { return view->isDisplayComplete(); }, 20000));
    QVERIFY(!view->isWaitingForContent());
    const QImage painted = grabVisible();
    // The picture's bottom-right quadrant is yellow.
    const QColor corner = painted.pixelColor(painted.width() - 4, painted.height() - 4);
    QVERIFY2(tl::test::nearlyEqual(corner, Qt::yellow), qPrintable(corner.name()));
}
