#include "Tessellaray/Source/Core/TLDocumentWindow.h"

#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Windows/WindowDelegate.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

using platform::Rect;

const QString TLDocumentWindow::restorationClassName = QStringLiteral("TLDocumentWindow");

namespace {

// Keeps the title bar (height titleBar) on the screen: a frame taller than the visible frame is
// shortened from the bottom, then the frame moves down or up until its top edge is inside it.
Rect constrainedToVisibleFrame(Rect frame, const Rect &visible, double titleBar)
{
    if (frame.size.height > visible.size.height) {
        frame.origin.y += frame.size.height - visible.size.height;
        frame.size.height = visible.size.height;
    }
    if (frame.maxY() > visible.maxY())
        frame.origin.y = visible.maxY() - frame.size.height;
    const double lowestTop = visible.minY() + std::min(titleBar, frame.size.height);
    if (frame.maxY() < lowestTop)
        frame.origin.y = lowestTop - frame.size.height;
    return frame;
}

int nextRestorationNumber()
{
    static int last = 0;
    return ++last;
}

} // namespace

TLDocumentWindow::TLDocumentWindow(QWidget *parent) : platform::Window(parent)
{
    m_closeButtonTarget = this;
    m_closeButtonAction = TLAction::performClose;
    setRestorationClass(restorationClassName);
    setRestorationIdentifier(QStringLiteral("%1 %2").arg(restorationClassName).arg(nextRestorationNumber()));
    addActionHandler(TLAction::toggleFullScreen, [this](QObject *sender) { toggleFullScreen(sender); });
    addActionHandler(TLAction::cancelOperation, [this](QObject *sender) { cancelOperation(sender); });
    // The window manager's close button, which the platform window hands on once its close
    // event is over.
    addActionHandler(QStringLiteral("closeButtonClicked:"), [this](QObject *sender) { closeButtonClicked(sender); });
}

TLDocumentWindow::~TLDocumentWindow() = default;

void TLDocumentWindow::closeButtonClicked(QObject *sender)
{
    // The click on the window manager's button reaches us only as a close request; the keys
    // held are those the window last heard of while it had the keyboard.
    TLApplication *app = TLApplication::sharedApplication();
    const bool closingAll = app && app->closingAll();
    if (app && !closingAll && IsShiftKeyDown()) {
        QTimer::singleShot(0, app, [app, self = QPointer<TLDocumentWindow>(this)] {
            if (self)
                app->performCloseAllExcept(self);
        });
        return;
    }
    if (app && !closingAll && IsOptionKeyDown()) {
        QTimer::singleShot(0, app, [app] { app->performCloseAll(nullptr); });
        return;
    }
    if (auto *responder = dynamic_cast<platform::Responder *>(m_closeButtonTarget.data()))
        responder->performAction(m_closeButtonAction, sender);
}

Rect TLDocumentWindow::constrainFrameRect(const Rect &proposed, const std::optional<platform::Screen> &screen) const
{
    const double titleBar = std::abs(frame().maxY() - contentRectForFrameRect(frame()).maxY());
    if (m_suspendConstrainingToScreen) {
        if (isVisible())
            return proposed;
        const Rect strip(proposed.minX(), proposed.maxY() - titleBar, proposed.size.width, titleBar);
        if (const std::optional<platform::Screen> stripScreen = TLScreen::screenWithRect(strip);
            stripScreen && stripScreen->visibleFrame().maxY() >= proposed.maxY())
            return proposed;
    }
    if (!screen)
        return proposed;
    return constrainedToVisibleFrame(proposed, screen->visibleFrame(), titleBar);
}

void TLDocumentWindow::toggleFullScreen(QObject *)
{
    // A window still on its way out of full screen is out of it first.
    finishLeavingFullScreen();
    platform::NotificationCenter::defaultCenter()->post(TLWindowWillToggleFullScreen, this);
    const bool entering = !isFullScreen();
    TLFullScreenObserving *observer = fullScreenObserver();
    if (observer)
        entering ? observer->windowWillEnterFullScreen() : observer->windowWillExitFullScreen();
    if (!entering) {
        m_togglingFullScreen = true;
        // The observer hears of the way out once the window has its frame back, which the
        // window manager gives late. The window may have gone away meanwhile: ask again then.
        exitFullScreen([this] {
            if (TLFullScreenObserving *told = fullScreenObserver())
                isFullScreen() ? told->windowDidFailToExitFullScreen() : told->windowDidExitFullScreen();
        });
        m_togglingFullScreen = false;
        return;
    }
    takePresentationOptions(observer);
    m_togglingFullScreen = true;
    enterFullScreen();
    m_togglingFullScreen = false;
    if ((observer = fullScreenObserver()))
        isFullScreen() ? observer->windowDidEnterFullScreen() : observer->windowDidFailToEnterFullScreen();
}

void TLDocumentWindow::takePresentationOptions(TLFullScreenObserving *observer)
{
    const quint64 proposed = defaultFullScreenPresentationOptions;
    setFullScreenPresentationOptions(observer ? observer->windowWillUseFullScreenPresentationOptions(proposed)
                                              : proposed);
}

bool TLDocumentWindow::validateMenuItem(platform::MenuItem *item)
{
    if (item->actionName() == TLAction::toggleFullScreen)
        item->setTitle(isFullScreen() ? tr("Exit Full Screen") : tr("Enter Full Screen"));
    return platform::Window::validateMenuItem(item);
}

TLFullScreenObserving *TLDocumentWindow::fullScreenObserver() const
{
    auto *observer = dynamic_cast<TLFullScreenObserving *>(delegate());
    if (!observer)
        observer = dynamic_cast<TLFullScreenObserving *>(windowController());
    return observer;
}

void TLDocumentWindow::cancelOperation(QObject *sender)
{
    // Every window is on the active desktop space here, so Escape always counts.
    if (isFullScreen())
        toggleFullScreen(sender);
}

void TLDocumentWindow::setVisible(bool visible)
{
    if (visible && !isVisible() && !isFullScreen()) {
        const Rect proposed = frame();
        const Rect constrained = constrainFrameRect(proposed, screen());
        if (constrained != proposed)
            setFrame(constrained, false);
    }
    platform::Window::setVisible(visible);
}

void TLDocumentWindow::closeEvent(QCloseEvent *event)
{
    // Not answered here: inside the window manager's close event a close is ignored, so the
    // window would leave the screen with its document still open. platform::Window sends
    // "closeButtonClicked:" once the event is over.
    platform::Window::closeEvent(event);
}

void TLDocumentWindow::changeEvent(QEvent *event)
{
    platform::Window::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        noteOrderedFront();
    if (event->type() == QEvent::WindowStateChange && !m_togglingFullScreen) {
        // The window manager changed it: the "will" can only come late.
        const bool was = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowFullScreen;
        if (was != isFullScreen()) {
            if (TLFullScreenObserving *observer = fullScreenObserver()) {
                if (isFullScreen()) {
                    observer->windowWillEnterFullScreen();
                    takePresentationOptions(observer);
                    observer->windowDidEnterFullScreen();
                } else {
                    observer->windowWillExitFullScreen();
                    exitFullScreen([this] {
                        if (TLFullScreenObserving *told = fullScreenObserver())
                            told->windowDidExitFullScreen();
                    });
                }
            }
        }
    }
}

void TLDocumentWindow::showEvent(QShowEvent *event)
{
    platform::Window::showEvent(event);
    noteOrderedFront();
}

void TLDocumentWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        performAction(TLAction::cancelOperation, this);
        return;
    }
    platform::Window::keyPressEvent(event);
}

void TLDocumentWindow::noteOrderedFront()
{
    auto *observer = dynamic_cast<TLWindowOrderFrontObserving *>(delegate());
    if (!observer)
        observer = dynamic_cast<TLWindowOrderFrontObserving *>(windowController());
    if (observer)
        observer->windowDidOrderFront();
}
