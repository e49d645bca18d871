#include "tests/Tessellaray/Core/TLAutohidingWindowControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"
#include "tests/Support/WindowInput.h"

#include <QCursor>
#include <QTest>

#include <memory>

using platform::Rect;
using platform::WindowAnimator;
using Autohiding = TLAutohidingWindowController;

namespace {

double now = 0;

struct Controls
{
    Controls(const Rect &frame)
    {
        panel = new platform::Panel;
        controller = std::make_unique<platform::WindowController>(panel);
        panel->show();
        panel->setFrame(frame, false);
    }
    // The owner takes its controller out of the set before it goes, as the slideshow does.
    ~Controls() { Autohiding::remove(controller.get()); }
    platform::Panel *panel;
    std::unique_ptr<platform::WindowController> controller;
};

void moveMouseTo(platform::Point point)
{
    QCursor::setPos(platform::Screen::toQtGlobal(Rect(point.x, point.y, 0, 0)).topLeft());
}

// Lets the clock run to the next check and makes it.
void runToNextCheck()
{
    now = Autohiding::nextCheckDate();
    Autohiding::poll();
}

} // namespace

void TLAutohidingWindowControllerTest::init()
{
    now = 500;
    platform::Clock::setSource([] { return now; });
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 960))});
    moveMouseTo({1500, 900});
    // The fades themselves, as with a compositing manager; the test without one says so.
    WindowAnimator::setFakeWindowSystemShowsAlpha(true);
}

void TLAutohidingWindowControllerTest::cleanup()
{
    WindowAnimator::setFakeWindowSystemShowsAlpha(std::nullopt);
    platform::Clock::setSource(nullptr);
    platform::Screen::clearFakeScreens();
    // A check still pending stays; the next add moves it to two seconds from then.
    QVERIFY(Autohiding::controllers().isEmpty());
    QVERIFY(!Autohiding::isWatchingMouse());
}

void TLAutohidingWindowControllerTest::hidesAtFirstCheckWithMouseAway()
{
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    QVERIFY(Autohiding::isWatchingMouse());
    QCOMPARE(Autohiding::nextCheckDate(), now + 2);

    now += 1.9;
    Autohiding::poll();
    QVERIFY(!Autohiding::hidden());
    runToNextCheck();
    QVERIFY(Autohiding::hidden());
    QCOMPARE(WindowAnimator::targetAlphaValue(controls.panel), 0.0);
    WindowAnimator::finishAnimation(controls.panel);
    QCOMPARE(controls.panel->windowOpacity(), 0.0);
    // Hidden, the set waits for the mouse, not for the clock.
    QVERIFY(!Autohiding::hasTimer());
}

void TLAutohidingWindowControllerTest::hiddenWindowsLeaveTheScreen_data()
{
    QTest::addColumn<bool>("showsAlpha");
    QTest::newRow("with a compositing manager: after the fade") << true;
    QTest::newRow("without one: at once") << false;
}

void TLAutohidingWindowControllerTest::hiddenWindowsLeaveTheScreen()
{
    // A window at alpha 0 still covers the pictures below unless a compositing manager draws
    // the alpha: hidden controls leave the screen, and the mouse brings them back.
    QFETCH(bool, showsAlpha);
    WindowAnimator::setFakeWindowSystemShowsAlpha(showsAlpha);
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    runToNextCheck();
    QVERIFY(Autohiding::hidden());
    if (showsAlpha) {
        QVERIFY(controls.panel->isVisible());
        WindowAnimator::finishAnimation(controls.panel);
    }
    QVERIFY(!controls.panel->isVisible());

    now += 5;
    Autohiding::mouseMoved();
    QVERIFY(controls.panel->isVisible());
    QCOMPARE(WindowAnimator::targetAlphaValue(controls.panel), 1.0);
}

void TLAutohidingWindowControllerTest::mouseNearWindowKeepsItShown_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("hides");
    QTest::newRow("on the window") << 200.0 << 140.0 << false;
    QTest::newRow("4 points left of it") << 96.0 << 140.0 << false;
    QTest::newRow("4 points above it") << 200.0 << 183.0 << false;
    QTest::newRow("6 points left of it") << 94.0 << 140.0 << true;
    QTest::newRow("far away") << 1000.0 << 700.0 << true;
}

void TLAutohidingWindowControllerTest::mouseNearWindowKeepsItShown()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, hides);
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    moveMouseTo({x, y});
    QCOMPARE(Autohiding::mouseInFloatingWindow(), !hides);
    runToNextCheck();
    QCOMPARE(Autohiding::hidden(), hides);
    // Resting on the window, it stays at every later check too.
    if (!hides) {
        runToNextCheck();
        QVERIFY(!Autohiding::hidden());
    }
}

void TLAutohidingWindowControllerTest::openMenuPostponesHiding()
{
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    auto *app = platform::Application::shared();
    app->menuDidBeginTracking();
    runToNextCheck();
    QVERIFY(!Autohiding::hidden());
    app->menuDidEndTracking();
    runToNextCheck();
    QVERIFY(Autohiding::hidden());
}

void TLAutohidingWindowControllerTest::mouseMovementShowsAndRestartsCount()
{
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    const double firstCheck = Autohiding::nextCheckDate();
    // Movement while shown does not postpone the check.
    now += 1;
    Autohiding::mouseMoved();
    QCOMPARE(Autohiding::nextCheckDate(), firstCheck);

    runToNextCheck();
    QVERIFY(Autohiding::hidden());
    WindowAnimator::finishAnimation(controls.panel);

    now += 30;
    Autohiding::mouseMoved();
    QVERIFY(!Autohiding::hidden());
    QCOMPARE(WindowAnimator::targetAlphaValue(controls.panel), 1.0);
    QCOMPARE(Autohiding::nextCheckDate(), now + 2);
    runToNextCheck();
    QVERIFY(Autohiding::hidden());
}

void TLAutohidingWindowControllerTest::controllerAddedWhileHiddenStartsInvisible()
{
    Controls first(Rect(100, 100, 300, 80));
    Autohiding::add(first.controller.get());
    runToNextCheck();
    QVERIFY(Autohiding::hidden());

    Controls second(Rect(600, 100, 300, 80));
    Autohiding::add(second.controller.get());
    QCOMPARE(second.panel->windowOpacity(), 0.0);
    // Off the screen, as the hidden ones are: at alpha 0 alone it would cover what lies below
    // wherever no compositing manager draws the alpha, and no check would hide it later.
    QVERIFY(!second.panel->isVisible());
    // An invisible window does not hold the set shown, even with the mouse on it.
    moveMouseTo({700, 140});
    QVERIFY(!Autohiding::mouseInFloatingWindow());

    Autohiding::mouseMoved();
    QVERIFY(second.panel->isVisible());
    QCOMPARE(WindowAnimator::targetAlphaValue(second.panel), 1.0);
    QCOMPARE(WindowAnimator::targetAlphaValue(first.panel), 1.0);
}

void TLAutohidingWindowControllerTest::closedByTheWindowManagerComesBackAtTheNextMove()
{
    // A show's controls closed with the frame's button: the show goes on, and so must they.
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    QVERIFY(QTest::qWaitForWindowExposed(controls.panel));
    tl::test::closeAsTheWindowManager(controls.panel);
    QTRY_VERIFY(controls.panel->isClosed());
    QVERIFY(!controls.panel->isVisible());

    now += 1;
    Autohiding::mouseMoved();
    QVERIFY(controls.panel->isVisible());
    QCOMPARE(WindowAnimator::targetAlphaValue(controls.panel), 1.0);
    // And they hide and come back as before.
    runToNextCheck();
    QVERIFY(Autohiding::hidden());
    now += 1;
    Autohiding::mouseMoved();
    QVERIFY(controls.panel->isVisible());
}

void TLAutohidingWindowControllerTest::suspendedStateHoldsStill()
{
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    Autohiding::setSuspended(true);
    Autohiding::setHidden(true);
    QVERIFY(!Autohiding::hidden());
    QCOMPARE(WindowAnimator::targetAlphaValue(controls.panel), 1.0);
    Autohiding::setSuspended(false);
    Autohiding::setHidden(true);
    QVERIFY(Autohiding::hidden());
}

void TLAutohidingWindowControllerTest::removingLastControllerResets()
{
    Controls controls(Rect(100, 100, 300, 80));
    Autohiding::add(controls.controller.get());
    runToNextCheck();
    Autohiding::setSuspended(true);
    QVERIFY(Autohiding::hidden());

    Autohiding::remove(controls.controller.get());
    QVERIFY(!Autohiding::hidden());
    QVERIFY(!Autohiding::suspended());
    QVERIFY(!Autohiding::isWatchingMouse());

    // The next set starts visible and watched.
    Controls next(Rect(100, 100, 300, 80));
    Autohiding::add(next.controller.get());
    QVERIFY(Autohiding::isWatchingMouse());
    QCOMPARE(next.panel->windowOpacity(), 1.0);
}
