#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Events/EventMonitor.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <utility>
#include <cmath>

using platform::Clock;
using platform::WindowAnimator;
using platform::WindowController;

namespace {

struct State
{
    QList<QPointer<WindowController>> controllers;
    // The checks: a deadline on platform::Clock and a timer that wakes for it.
    QPointer<QTimer> timer;
    double nextCheck = 0;
    platform::EventMonitor::Token monitor = 0;
    bool hidden = false;
    bool suspended = false;
    bool cursorHidden = false;
    // The windows the hiding took off the screen, which the next showing puts back: a window
    // at alpha 0 still covers what lies behind it unless a compositing manager draws the alpha.
    QList<QPointer<platform::Window>> takenOff;
};

State &state()
{
    static State s;
    return s;
}

QList<platform::Window *> windows()
{
    QList<platform::Window *> result;
    for (const QPointer<WindowController> &controller : std::as_const(state().controllers)) {
        if (controller && controller->window())
            result.append(controller->window());
    }
    return result;
}

void schedule()
{
    State &s = state();
    if (!s.timer)
        return;
    const double remaining = std::max(0.0, s.nextCheck - Clock::now());
    s.timer->start(std::chrono::milliseconds(qint64(std::ceil(remaining * 1000))));
}

void invalidateTimer()
{
    State &s = state();
    if (s.timer) {
        s.timer->stop();
        s.timer->deleteLater();
    }
    s.timer = nullptr;
}

// Outside the default run-loop mode: the mouse is held (a drag or a resize is tracked), a
// popup is open or a modal session runs.
bool isTrackingOrModal()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return true;
    auto *app = platform::Application::shared();
    return app && app->modalWindow();
}

bool isTrackingMenu()
{
    const TLApplication *app = TLApplication::sharedApplication();
    return app && app->trackingMenu();
}

void showCursor()
{
    State &s = state();
    if (!s.cursorHidden)
        return;
    s.cursorHidden = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

void TLAutohidingWindowController::add(WindowController *controller)
{
    if (!controller)
        return;
    State &s = state();
    if (!s.monitor) {
        s.monitor = platform::EventMonitor::addLocalMonitor(platform::EventMaskMouseMoved, [](const platform::Event &) {
            mouseMoved();
            return true;
        });
        resetTimer();
    }
    if (s.hidden && controller->window()) {
        // Hidden like the others: at alpha 0 alone it would still cover the pictures unless a
        // compositing manager draws the alpha, and no later check would take it off, since the
        // set is hidden already. The next showing brings it back.
        platform::Window *window = controller->window();
        WindowAnimator::stopAnimation(window);
        window->setWindowOpacity(0.0);
        if (window->isVisible()) {
            window->hide();
            s.takenOff.append(window);
        }
    }
    if (platform::Window *window = controller->window()) {
        // Closed while it autohides (the window manager's close button), a window comes back
        // with the next showing, as one the hiding took off does: what it holds (a show's
        // controls) stays within reach.
        QObject::connect(window, &platform::Window::windowWillClose, window, [window] {
            State &closing = state();
            if (!windows().contains(window))
                return;
            if (!closing.takenOff.contains(window))
                closing.takenOff.append(window);
            closing.hidden = true;
        });
    }
    s.controllers.append(controller);
}

void TLAutohidingWindowController::remove(WindowController *controller)
{
    State &s = state();
    s.controllers.removeIf([controller](const QPointer<WindowController> &registered) {
        return registered.isNull() || registered == controller;
    });
    if (!s.controllers.isEmpty())
        return;
    if (s.monitor)
        platform::EventMonitor::removeMonitor(s.monitor);
    s.monitor = 0;
    s.hidden = false;
    s.suspended = false;
    s.takenOff.clear();
    showCursor();
}

QList<WindowController *> TLAutohidingWindowController::controllers()
{
    QList<WindowController *> result;
    for (const QPointer<WindowController> &controller : std::as_const(state().controllers)) {
        if (controller)
            result.append(controller);
    }
    return result;
}

void TLAutohidingWindowController::resetTimer()
{
    State &s = state();
    if (!s.timer) {
        // A QTimer fires in nested event loops as well, so the checks go on during mouse
        // tracking; hide() itself declines to act then.
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setSingleShot(true);
        QObject::connect(s.timer, &QTimer::timeout, [] { poll(); });
    }
    s.nextCheck = Clock::now() + CheckInterval;
    schedule();
}

void TLAutohidingWindowController::poll()
{
    State &s = state();
    if (!s.timer)
        return;
    if (Clock::now() >= s.nextCheck) {
        s.nextCheck += CheckInterval;
        hide();
        // Hiding ends the checks.
        if (!s.timer)
            return;
    }
    schedule();
}

void TLAutohidingWindowController::hide()
{
    if (!mouseInFloatingWindow() && !isTrackingMenu() && !isTrackingOrModal())
        setHidden(true);
}

bool TLAutohidingWindowController::mouseInFloatingWindow()
{
    const platform::Point mouse = platform::Screen::fromQtGlobalPoint(QCursor::pos());
    for (platform::Window *window : windows()) {
        if (!window->isVisible() || window->windowOpacity() == 0.0)
            continue;
        if (window->frame().insetBy(-MouseSlop, -MouseSlop).contains(mouse))
            return true;
    }
    return false;
}

bool TLAutohidingWindowController::hidden()
{
    return state().hidden;
}

void TLAutohidingWindowController::setHidden(bool hidden)
{
    State &s = state();
    if (s.suspended || hidden == s.hidden)
        return;
    if (hidden) {
        for (platform::Window *window : windows()) {
            if (!window->isVisible())
                continue;
            s.takenOff.append(window);
            WindowAnimator::fadeOutAndHide(window, [] { return state().hidden; });
        }
        if (!s.controllers.isEmpty() && QGuiApplication::applicationState() == Qt::ApplicationActive
            && !s.cursorHidden) {
            s.cursorHidden = true;
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        }
        invalidateTimer();
    } else {
        const QList<QPointer<platform::Window>> takenOff = std::exchange(s.takenOff, {});
        for (platform::Window *window : windows()) {
            if (!window->isVisible() && takenOff.contains(window))
                window->show();
            WindowAnimator::animateAlphaValue(window, 1.0);
        }
        resetTimer();
    }
    s.hidden = hidden;
}

bool TLAutohidingWindowController::suspended()
{
    return state().suspended;
}

void TLAutohidingWindowController::setSuspended(bool suspended)
{
    state().suspended = suspended;
}

void TLAutohidingWindowController::mouseMoved()
{
    // The cursor hidden by hiding comes back with the first movement, as a cursor hidden
    // until the mouse moves does.
    showCursor();
    setHidden(false);
}

bool TLAutohidingWindowController::hasTimer()
{
    return state().timer != nullptr;
}

double TLAutohidingWindowController::nextCheckDate()
{
    return state().nextCheck;
}

bool TLAutohidingWindowController::isWatchingMouse()
{
    return state().monitor != 0;
}
