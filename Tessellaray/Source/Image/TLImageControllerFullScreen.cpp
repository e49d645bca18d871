/*
 * Carries the image window through full screen and back. Entering stores the window's place,
 * content size and zoom, then fits the image to the screen; leaving brings the zoom back first and
 * clears the stored values once the window is out. The application's flag for a running transition
 * goes up as one starts and comes down when it ends or fails.
 */
#include "Tessellaray/Source/Image/TLImageController.h"

#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLPointerHider.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>

#include <algorithm>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

void setTakingWindowsFullScreen(bool taking)
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(taking);
}

void setSuspendConstraining(platform::Window *window, bool suspend)
{
    if (auto *constraining = dynamic_cast<TLScreenConstraining *>(window))
        constraining->setSuspendConstrainingToScreen(suspend);
}

} // namespace

void TLImageController::windowWillEnterFullScreen()
{
    if (!isWindowLoaded())
        return;
    platform::Window *shown = window();
    const Rect frame = shown->frame();
    m_savedFSWindowTopLeft = TopLeftOfRect(frame);
    m_savedFSWindowContentSize = contentRectForFrameRect(frame).size;
    // A hidden window stores 0, which windowWillExitFullScreen takes as no zoom to bring back.
    m_savedFSZoom = shown->isVisible() ? currentZoom() : 0.0f;
    if (!m_fullscreenPreservesZoom) {
        const std::optional<platform::Screen> screen = shown->screen();
        const Size whole = screen ? screen->frame().size : Size();
        // The smaller ratio lets the whole image fit: 4000 x 3000 on a 1920 x 1080 screen gives
        // min(0.48, 0.36) = 0.36, while 800 x 600 is enlarged to 1.8.
        const Size content = m_contentSize;
        // An image of no size has nothing to fit.
        if (content.width > 0 && content.height > 0 && whole.width > 0 && whole.height > 0)
            setZoomPercent(std::min(float(whole.width) / float(content.width),
                                    float(whole.height) / float(content.height)));
    }
    setTakingWindowsFullScreen(true);
}

void TLImageController::windowDidEnterFullScreen()
{
    if (!m_cursorHider)
        m_cursorHider = new TLPointerHider(this);
    setTakingWindowsFullScreen(false);
}

void TLImageController::windowWillExitFullScreen()
{
    // The window manager puts the window back where it was: it must not be moved meanwhile.
    if (isWindowLoaded())
        setSuspendConstraining(window(), true);
    if (m_savedFSZoom != 0.0f)
        setZoomPercent(m_savedFSZoom);
    setTakingWindowsFullScreen(true);
}

void TLImageController::windowDidExitFullScreen()
{
    if (isWindowLoaded())
        setSuspendConstraining(window(), false);
    // Deleting the hider also empties the QPointer, so the next entry makes a new one.
    delete m_cursorHider.data();
    m_savedFSWindowTopLeft = Point();
    m_savedFSWindowContentSize = Size();
    m_savedFSZoom = 0.0f;
    setTakingWindowsFullScreen(false);
}

void TLImageController::windowDidFailToEnterFullScreen()
{
    // Running both halves of a leave restores the zoom, ends the suspended constraining and lowers
    // the flag raised on entering.
    windowWillExitFullScreen();
    windowDidExitFullScreen();
}

void TLImageController::windowDidFailToExitFullScreen()
{
    setTakingWindowsFullScreen(false);
}

Rect TLImageController::fullscreenFrameForContentSize(Size size) const
{
    const Rect placed(Point(), size);
    if (!fullscreen() || !m_scrollView)
        return placed;
    const QRect area = m_scrollView->geometry();
    return RoundRect(ScaleRect(placed, Rect(0, 0, area.width(), area.height()), true));
}
