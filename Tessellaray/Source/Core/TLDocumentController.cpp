#include "Tessellaray/Source/Core/TLDocumentController.h"

#include "Platform/Desktop/LauncherBadge.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"

#include <cmath>

using platform::Rect;
using platform::Window;

TLDocumentController::TLDocumentController(QObject *parent)
    : platform::DocumentController(parent), m_screenInset(std::clamp(TLPreferences::intForKey(ScreenInset), 0, 4))
{
}

TLDocumentController *TLDocumentController::sharedDocumentController()
{
    auto *shared = qobject_cast<TLDocumentController *>(platform::DocumentController::shared());
    if (!shared && !platform::DocumentController::shared())
        shared = new TLDocumentController(QCoreApplication::instance());
    return shared;
}

Rect TLDocumentController::availableWindowSpaceOnScreen(const OptionalScreen &screen) const
{
    if (!screen)
        return Rect();
    return screen->visibleFrame().insetBy(m_screenInset, m_screenInset);
}

Rect TLDocumentController::availableContentSpaceOnScreen(const OptionalScreen &screen, const Window *window) const
{
    Rect space = availableWindowSpaceOnScreen(screen);
    const Rect frame = window ? window->frame() : Rect();
    const Rect content = window ? window->contentRectForFrameRect(frame) : Rect();
    space.origin.x += std::fabs(float(content.minX() - frame.minX()));
    space.origin.y += std::fabs(float(content.minY() - frame.minY()));
    space.size.width -= std::fabs(float(frame.size.width - content.size.width));
    space.size.height -= std::fabs(float(frame.size.height - content.size.height));
    return space;
}

Rect TLDocumentController::nudgeFrame(Rect frame, const OptionalScreen &screen) const
{
    const Rect space = availableWindowSpaceOnScreen(screen);
    if (frame.maxX() > space.maxX())
        frame.origin.x -= frame.maxX() - space.maxX();
    if (frame.maxY() > space.maxY())
        frame.origin.y -= frame.maxY() - space.maxY();
    if (frame.minX() < space.minX())
        frame.origin.x = space.minX();
    if (frame.minY() < space.minY())
        frame.origin.y = space.minY();
    if (frame.maxY() > space.maxY())
        frame.origin.y -= frame.maxY() - space.maxY();
    return frame;
}

void TLDocumentController::positionNewWindow(Window *window, Window *parent, const OptionalScreen &screen)
{
    cascadeWindow(window, parent, screen);
}

void TLDocumentController::cascadeWindow(Window *window, Window *parent, OptionalScreen screen)
{
    if (!window)
        return;
    if (parent && parent->isInFullScreen())
        parent = nullptr;
    if (parent)
        screen = parent->screen();
    const Rect space = availableWindowSpaceOnScreen(screen);
    Rect frame = window->frame();
    if (parent) {
        frame = PinRectToTopLeft(frame, parent->frame());
        frame.origin.x += 20;
        frame.origin.y -= 20;
    } else {
        frame = CenterWeightRect(frame, space);
    }
    if (frame.maxX() > space.maxX() && frame.minY() < space.minY())
        frame = PinRectToTopLeft(frame, space);
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::centerWindow(Window *window, const OptionalScreen &screen)
{
    if (!window)
        return;
    const Rect frame = CenterRect(window->frame(), availableWindowSpaceOnScreen(screen));
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::tileWindow(Window *window, Window *parent, OptionalScreen screen)
{
    if (!window)
        return;
    if (!parent) {
        cascadeWindow(window, nullptr, screen);
        return;
    }
    const Rect space = availableWindowSpaceOnScreen(screen);
    const Rect parentFrame = parent->frame();
    Rect frame = PinRectToTopLeft(window->frame(), parentFrame);
    auto *app = TLApplication::sharedApplication();
    const int windowCount = app ? app->windowCount() : 0;
    for (int pass = 0;; ++pass) {
        bool found = false;
        while (!frame.intersects(parentFrame)) {
            if (frame.maxX() <= space.maxX() + 0.25 * frame.size.width) {
                found = true;
                break;
            }
            // A new row below the parent's.
            frame.origin.x = space.minX();
            frame.origin.y -= parentFrame.size.height;
            if (frame.maxY() <= space.minY()) {
                window->setFrame(PinRectToTopLeft(frame, space), true);
                return;
            }
        }
        if (found)
            break;
        frame.origin.x += parentFrame.size.width;
        if (pass > windowCount)
            break;
    }
    window->setFrame(nudgeFrame(frame, screen), true);
}

void TLDocumentController::tileDocumentWindows(QObject *)
{
    auto *app = TLApplication::sharedApplication();
    if (!app)
        return;
    QList<Window *> windows;
    for (Window *window : app->sortedWindowsIncludingMinimized(false)) {
        const platform::WindowController *controller = window->windowController();
        if (window->isVisible() && controller && controller->document() && !window->isInFullScreen())
            windows.append(window);
    }
    Window *previous = nullptr;
    for (Window *window : std::as_const(windows)) {
        tileWindow(window, previous, TLScreen::mainMenuScreen());
        window->makeKeyAndOrderFront();
        previous = window;
    }
}

Rect TLDocumentController::scaleFrame(Rect frame, const Window *window, const OptionalScreen &screen) const
{
    if (!window)
        return frame;
    const Rect content = window->contentRectForFrameRect(frame);
    const Rect scaled = ScaleRect(content, availableContentSpaceOnScreen(screen, window), false);
    Rect result = window->frameRectForContentRect(scaled);
    const Rect current = window->frame();
    result.origin = platform::Point{current.minX(), current.maxY() - result.size.height};
    return nudgeFrame(result, screen);
}

void TLDocumentController::updateDockIcon(int count)
{
    if (!m_dockIconUpdates)
        return;
    if (count == 0 || !TLPreferences::boolForKey(ShowDocumentCountOnDockIcon))
        platform::LauncherBadge::setCount(0);
    else
        platform::LauncherBadge::setCount(count);
}

void TLDocumentController::addDocument(platform::Document *document)
{
    platform::DocumentController::addDocument(document);
    updateDockIcon(documentCount());
}

void TLDocumentController::removeDocument(platform::Document *document)
{
    platform::DocumentController::removeDocument(document);
    TLWindowMenuDelegate::sharedInstance()->recache();
    updateDockIcon(documentCount());
}
