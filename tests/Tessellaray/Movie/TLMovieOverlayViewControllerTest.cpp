/*
 * Tests the floating controls that stand in for a movie window's bar: when they appear, where they
 * sit, how light their buttons draw and when they fade. Time comes from a clock that the tests
 * move by hand, and the fade timer's method is called directly, so the two-second delay is checked
 * without waiting. Most tests start from windowWithoutBar and take the overlay from the window's
 * full screen object, which has none while the bar shows. The last test uses the same kind of
 * window to check its shape after a live resize.
 */
#include "tests/Tessellaray/Movie/TLMovieOverlayViewControllerTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using platform::Rect;

namespace {

// The mouse far from every window.
void moveMouseAway()
{
    // This lies far outside the 1440 × 900 screen that init sets up.
    QCursor::setPos(QPoint(5000, 5000));
}

void moveMouseOnto(const QWidget *widget)
{
    // The widget's rect is in its own coordinates while setPos takes global ones, hence the
    // mapping.
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
}

// Hands the event straight to the widget, which has dealt with it when sendEvent returns. The real
// cursor stays where it was, so a test can report movement without resting the mouse on the
// controls.
void sendMouseMove(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TLMovieOverlayViewControllerTest::TLMovieOverlayViewControllerTest() = default;
// Defined here, where MovieWindows.h is included, so that m_windows is destroyed with its type
// complete.
TLMovieOverlayViewControllerTest::~TLMovieOverlayViewControllerTest() = default;

void TLMovieOverlayViewControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    // Made after the player output is chosen, so the windows it opens get players with no output.
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
}

void TLMovieOverlayViewControllerTest::cleanupTestCase()
{
    // Lets go of the windows before the test object and the temporary folder with their movies are
    // destroyed.
    m_windows.reset();
}

void TLMovieOverlayViewControllerTest::init()
{
    // A fixed screen keeps window sizes and positions from depending on the machine that runs the
    // tests.
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
    // The lambda reads m_now at each call, so adding to m_now is all it takes to move time on. The
    // value is not reset between tests, which is why they compare with m_now + 2 and not with
    // fixed times.
    platform::Clock::setSource([this] { return m_now; });
    moveMouseAway();
}

void TLMovieOverlayViewControllerTest::cleanup()
{
    // Drops the lambda, which holds a pointer to this object, so that the clock does not call it
    // after the test.
    platform::Clock::setSource({});
    platform::Screen::setFakeScreens({});
}

// Returns null if the window did not open, which callers have to check. The window is shown before
// its bar is hidden, so the floating controls come up in a visible window.
TLMovieController *TLMovieOverlayViewControllerTest::windowWithoutBar(const QString &name)
{
    TLMovieController *controller = m_windows->open(name, 320, 240, 2, false);
    if (!controller)
        return nullptr;
    controller->window()->show();
    controller->fullScreen()->setBarVisible(false);
    return controller;
}

// Goes one way and back: hiding the bar brings the overlay, and showing it again drops the overlay
// and restores the window's height. The picture must keep its first size throughout.
void TLMovieOverlayViewControllerTest::hidingTheBarBringsTheFloatingControls()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("bar.mp4"), 320, 240, 2, false);
    QVERIFY(controller);
    platform::Window *shown = controller->window();
    shown->show();
    QVERIFY(!controller->fullScreen()->overlay());
    // Chosen while the bar is still there, so that the overlay's slider can be seen to take the
    // choice over.
    controller->controlsBar()->timeSlider()->setSelectedPart(TLMovieControlsTimeSlider::SelectionEndPart);
    const QSize picture = controller->view()->size();
    const double height = shown->frame().size.height;

    controller->fullScreen()->setBarVisible(false);
    QVERIFY(controller->controlsBar()->widget()->isHidden());
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    QVERIFY(overlay->isShown());
    QVERIFY(!overlay->obscured());
    QCOMPARE(overlay->targetOpacity(), 1.0);
    // The window gives up the bar's height; the picture keeps its size.
    QCOMPARE(shown->frame().size.height, height - 36);
    QCOMPARE(controller->view()->size(), picture);
    // The slider goes on where the bar's was, and the fields show the time from the start.
    QCOMPARE(overlay->timeSlider()->selectedPart(), int(TLMovieControlsTimeSlider::SelectionEndPart));
    QVERIFY(!overlay->currentTimeText()->text().isEmpty());
    QVERIFY(overlay->timeRemainingText()->text().startsWith(u'-'));
    // isVisibleTo asks whether the button would show if the plate did, so the answer does not
    // depend on the plate being on screen.
    QVERIFY(!overlay->chaptersButton()->isVisibleTo(overlay->view()));

    // The overlay pointer must not be used after this call: once the bar is back the full screen
    // object has no overlay.
    controller->fullScreen()->setBarVisible(true);
    QVERIFY(!controller->fullScreen()->overlay());
    QVERIFY(!controller->controlsBar()->widget()->isHidden());
    QCOMPARE(shown->frame().size.height, height);
    QCOMPARE(controller->view()->size(), picture);
    shown->hide();
}

void TLMovieOverlayViewControllerTest::buttonsDrawLightOnTheDarkPlate()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("light.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    for (TLBorderlessButton *button : {overlay->scanBackwardButton(), overlay->scanForwardButton(),
                                       overlay->chaptersButton(), overlay->volumeButton()}) {
        // The button alone, on nothing: the mean lightness of what it draws.
        QImage drawn(button->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, so whatever the button does not
        // paint stays transparent.
        button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        double lightness = 0;
        double weight = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                // Weighting by alpha keeps empty pixels out of the mean. A white pixel at half
                // alpha adds 0.5 to both sums, so the quotient is still 1.0.
                lightness += pixel.lightnessF() * pixel.alphaF();
                weight += pixel.alphaF();
            }
        }
        // A button that draws nothing fails here, before its weight of 0 is used as a divisor.
        QVERIFY2(weight > 0, qPrintable(button->objectName()));
        // Lightness runs from 0 for black to 1 for white, so the mean has to lie clearly in the
        // light half.
        QVERIFY2(lightness / weight > 0.6, qPrintable(QStringLiteral("%1: %2").arg(button->objectName()).arg(lightness / weight)));
    }
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::controlsFadeOutAfterTheirDelayAndComeBackWhenTheMouseMoves()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("fade.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    // The clock has not moved since the controls came up, so their fade is due exactly two seconds
    // from now.
    QCOMPARE(overlay->obscureDate(), std::optional<double>(m_now + 2));
    // While the plate shows, subtitles stand above it, where it does not cover them.
    const QWidget *movieView = controller->view();
    // The inset is a fraction of the view's height, so it is turned back into pixels and compared
    // with the distance from the plate's top to the view's lower edge. QRect::bottom() is the last
    // row inside, hence the + 1: a view 240 high from 0 has bottom() 239, and a plate starting at
    // 180 needs 60 pixels, an inset of 0.25.
    const auto subtitlesClearThePlate = [&] {
        const double inset = controller->movie()->subtitleBottomInset() * movieView->height();
        return inset >= movieView->geometry().bottom() + 1 - overlay->view()->geometry().top();
    };
    QVERIFY(subtitlesClearThePlate());

    // A timer that wakes early waits on.
    m_now += 1.9;
    overlay->obscureTimerFired();
    QVERIFY(!overlay->obscured());
    QVERIFY(overlay->obscureDate());
    m_now += 0.2;
    // Now 2.1 s have passed since the controls came up, so the call that did nothing at 1.9 s
    // fades them.
    overlay->obscureTimerFired();
    QVERIFY(overlay->obscured());
    QCOMPARE(overlay->targetOpacity(), 0.0);
    QVERIFY(!overlay->obscureDate());
    // With the plate gone, the subtitles drop back to their usual place.
    QCOMPARE(controller->movie()->subtitleBottomInset(), 0.0);

    // The mouse moving over the movie brings them back for another two seconds.
    sendMouseMove(controller->view());
    QVERIFY(!overlay->obscured());
    QCOMPARE(overlay->targetOpacity(), 1.0);
    QVERIFY(subtitlesClearThePlate());
    QCOMPARE(overlay->obscureDate(), std::optional<double>(m_now + 2));
    // Reaching the date exactly is enough; the clock need not pass it.
    m_now += 2;
    overlay->obscureTimerFired();
    QVERIFY(overlay->obscured());
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::theMouseOnTheControlsKeepsThemUp()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("rest.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    moveMouseOnto(overlay->view());
    QVERIFY(overlay->mouseInView());
    // Five seconds is well past the delay, so only the resting mouse can be keeping the controls
    // up.
    m_now += 5;
    overlay->obscureTimerFired();
    QVERIFY(!overlay->obscured());

    // Entering stops the count; leaving starts it again.
    overlay->mouseEntered();
    QVERIFY(!overlay->obscureDate());
    // The cursor has to leave before the timer is fired again, since a mouse still on the plate
    // would keep the controls up.
    moveMouseAway();
    overlay->mouseExited();
    QCOMPARE(overlay->obscureDate(), std::optional<double>(m_now + 2));
    m_now += 2;
    overlay->obscureTimerFired();
    QVERIFY(overlay->obscured());
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::flashesRestartTheDelay()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("flash.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    // Keys flash the controls: each flash counts two seconds from itself.
    m_now += 1.5;
    controller->flashControls();
    m_now += 1.0;
    controller->flashControls();
    // The flashes came 1.5 s and 2.5 s after the start, and this makes it 4.4 s: only 1.9 s since
    // the last one, though a delay counted from the first flash would have run out at 3.5 s.
    m_now += 1.9;
    overlay->obscureTimerFired();
    QVERIFY(!overlay->obscured());
    m_now += 0.1;
    overlay->obscureTimerFired();
    QVERIFY(overlay->obscured());
    // A flash after the fade shows them again.
    controller->flashControls();
    QVERIFY(!overlay->obscured());
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::controlsFollowTheMovie()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("follow.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    // Left plus right is twice the centre, so comparing the sums avoids halving. A movie from 0 to
    // 319 and a plate from 60 to 259 both give 319; a plate one pixel wider, from 59, gives 318,
    // and that odd pixel is allowed.
    const auto centredAboveTheBottom = [&] {
        const QRect movie = controller->view()->geometry();
        const QRect plate = overlay->view()->geometry();
        QVERIFY(std::abs((plate.left() + plate.right()) - (movie.left() + movie.right())) <= 1);
        QCOMPARE(plate.bottom(), movie.bottom() - TLMovieOverlayViewController::bottomMargin);
    };
    centredAboveTheBottom();
    controller->geometry()->setZoomPercent(2.0f);
    // Lets pending resize and layout events through before the positions are read again.
    QCoreApplication::processEvents();
    centredAboveTheBottom();
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::aSheetKeepsThemAway()
{
    TLMovieController *controller = windowWithoutBar(QStringLiteral("sheet.mp4"));
    QVERIFY(controller);
    TLMovieOverlayViewController *overlay = controller->fullScreen()->overlay();
    QVERIFY(overlay);
    // Hidden first, so that a refused show can be told from controls that were already up.
    overlay->hide();
    QVERIFY(!overlay->isShown());
    controller->geometry()->runSetZoomSheet();
    auto *sheet = controller->window()->findChild<TLZoomSheetController *>();
    QVERIFY(sheet && sheet->isVisible());
    overlay->show();
    QVERIFY(!overlay->isShown());
    sheet->cancel(nullptr);
    QVERIFY(!sheet->isVisible());
    // The same call was refused a moment ago, so the sheet was what stood in its way.
    overlay->show();
    QVERIFY(overlay->isShown());
    controller->window()->hide();
}

void TLMovieOverlayViewControllerTest::dragsEndInTheMovieShape()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("drag.mp4"), 640, 360, 1, false);
    QVERIFY(controller);
    platform::Window *shown = controller->window();
    shown->show();
    const platform::Rect before = shown->frame();
    // The window manager let the drag make the window wider and flatter than the movie.
    shown->setFrame(platform::Rect(before.origin.x, before.origin.y + 100, 900, before.size.height - 100), true);
    // Here y grows upwards: raising the origin by 100 and taking 100 off the height leaves maxY,
    // the top edge, where it was. The frame is read back so that later checks use what the window
    // really took.
    const platform::Rect dragged = shown->frame();
    controller->geometry()->windowDidEndLiveResize();
    const QSize picture = controller->view()->size();
    // Following the width, the picture is as wide as the dragged window's content (900 less the
    // frame) at the movie's shape, its top left kept.
    QVERIFY(picture.width() > 880 && picture.width() <= 900);
    // The movie is 640 × 360, which is 16:9, so a picture 900 wide would be 506.25 high; one pixel
    // is allowed for rounding.
    QVERIFY(std::abs(picture.height() - picture.width() * 9.0 / 16.0) <= 1);
    // The height has to grow back at the bottom edge, because the top and the left must hold
    // still.
    QCOMPARE(shown->frame().maxY(), dragged.maxY());
    QCOMPARE(shown->frame().minX(), dragged.minX());
    shown->hide();
}
