// The movie window's shape: the picture's aspect ratio, and going into and out of full screen.

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"

#include <QCursor>
#include <QTimer>

namespace {

void setTakingWindowsFullScreen(bool taking)
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(taking);
}

} // namespace

// MARK: Aspect ratio

void TLMovieController::setMovieAspectRatioType(int type)
{
    if (type == m_movieAspectRatioType)
        return;
    const float zoom = currentZoom();
    // The factor is height over width; for tag 0 the movie's own shape comes back.
    // No tag of the table is square: the factor 1 of any other tag leaves the shape alone.
    const double factor = TLMovieGeometry::aspectRatioFactor(type);
    if (type != 0 && factor == 1.0)
        return;
    if (type == 0) {
        m_contentSize = m_naturalContentSize;
    } else if (m_contentSize.width > 0) {
        // A quarter turn shows the picture's height across.
        m_contentSize.height = m_contentSize.width * (sideways() ? 1.0 / factor : factor);
    }
    m_movieAspectRatioType = type;
    setZoomPercent(zoom);
    if (TLMovieDocument *shown = movieDocument())
        shown->updateThumbnail();
}

void TLMovieController::setMovieAspectRatio(QObject *sender)
{
    setMovieAspectRatioType(tagOfSender(sender));
}

// MARK: The toolbar

void TLMovieController::toolbarBoundsChanged(bool windowFrameChanged)
{
    // When the toolbar moved the window's edges itself the picture kept its room. In full screen
    // the toolbar only folds away over the picture; on the way out the window still has the
    // screen's size until its own frame comes back.
    if (windowFrameChanged || !isWindowLoaded() || fullscreen() || window()->isLeavingFullScreen())
        return;
    // The content area took or gave the toolbar's height: the width follows the picture's shape.
    platform::Rect content = contentRect();
    const double controls = movieControllerHeight();
    const float ratio = m_contentSize.width > 0 && m_contentSize.height > 0
                            ? float(m_contentSize.width / m_contentSize.height)
                            : 0.0f;
    content.size.width = ratio > 0.0f ? (content.size.height - controls) * double(ratio) : TLMovieGeometry::minimumWidth;
    const platform::Rect current = window()->frame();
    platform::Rect frame = PinRectToTopLeft(frameRectForContentRect(content), current);
    frame = TLDocumentController::sharedDocumentController()->nudgeFrame(frame, window()->screen());
    if (frame != current)
        setWindowFrame(frame);
}

// MARK: Full screen

void TLMovieController::windowWillEnterFullScreen()
{
    if (!isWindowLoaded())
        return;
    const SavedFullScreenState saved{TopLeftOfRect(window()->frame()), currentZoom(), m_movieControllerVisible};
    m_fullScreenBarAdjustment = 0;
    setTakingWindowsFullScreen(true);
    // Hidden before the state is kept: a window not yet in full screen gives up the bar's height.
    m_savedStateForFullScreen.reset();
    setMovieControllerVisible(false);
    m_savedStateForFullScreen = saved;
    if (m_overlayController)
        m_overlayController->obscure();
}

void TLMovieController::windowDidEnterFullScreen()
{
    if (!m_obscureCursorTimer) {
        m_obscureCursorTimer = new QTimer(this);
        m_obscureCursorTimer->setInterval(1000);
        connect(m_obscureCursorTimer, &QTimer::timeout, this, &TLMovieController::obscureCursor);
        m_obscureCursorTimer->start();
    }
    setTakingWindowsFullScreen(false);
    if (m_overlayController)
        m_overlayController->setObscured(false);
}

void TLMovieController::windowWillExitFullScreen()
{
    // The window manager puts the window back where it was: it must not be moved meanwhile.
    if (auto *constraining = isWindowLoaded() ? dynamic_cast<TLScreenConstraining *>(window()) : nullptr)
        constraining->setSuspendConstrainingToScreen(true);
    if (m_savedStateForFullScreen && m_savedStateForFullScreen->controller)
        setMovieControllerVisible(true);
    setTakingWindowsFullScreen(true);
}

void TLMovieController::windowDidExitFullScreen()
{
    if (m_fullScreenBarAdjustment != 0 && isWindowLoaded() && !fullscreen()) {
        platform::Rect frame = window()->frame();
        frame.origin.y -= m_fullScreenBarAdjustment;
        frame.size.height += m_fullScreenBarAdjustment;
        setWindowFrame(frame);
    }
    m_fullScreenBarAdjustment = 0;
    if (auto *constraining = isWindowLoaded() ? dynamic_cast<TLScreenConstraining *>(window()) : nullptr)
        constraining->setSuspendConstrainingToScreen(false);
    delete m_obscureCursorTimer;
    m_obscureCursorTimer = nullptr;
    m_savedStateForFullScreen.reset();
    setTakingWindowsFullScreen(false);
    if (m_overlayController)
        m_overlayController->setObscured(false);
}

void TLMovieController::windowDidFailToEnterFullScreen()
{
    windowWillExitFullScreen();
    windowDidExitFullScreen();
}

void TLMovieController::windowDidFailToExitFullScreen()
{
    setTakingWindowsFullScreen(false);
}

quint64 TLMovieController::windowWillUseFullScreenPresentationOptions(quint64 proposedOptions) const
{
    return proposedOptions | platform::Window::AutoHideToolbarPresentation;
}

// MARK: Live resizes

void TLMovieController::windowWillStartLiveResize()
{
    if (!isWindowLoaded())
        return;
    const platform::Point mouse = platform::Screen::fromQtGlobalPoint(QCursor::pos());
    const platform::Rect band = window()->frame().insetBy(0, 15);
    m_resizePrefersWidth = mouse.y > band.minY() && mouse.y < band.maxY();
}

platform::Size TLMovieController::windowWillResize(platform::Size proposedFrameSize) const
{
    if (!isWindowLoaded())
        return proposedFrameSize;
    const platform::Rect current = window()->frame();
    if (fullscreen())
        return current.size;
    platform::Rect content = contentRectForFrameRect(platform::Rect(current.origin, proposedFrameSize));
    const double controls = movieControllerHeight();
    const platform::Size movieSize =
        TLMovieGeometry::liveResizeMovieSize(content.size, m_contentSize, hasVideo(), m_resizePrefersWidth,
                                             availableContentSpace(window()->screen()).size, controls);
    content.size = platform::Size{movieSize.width, movieSize.height + controls};
    const platform::Rect frame = frameRectForContentRect(content);
    const platform::Size size{std::max(TLMovieGeometry::minimumWidth, frame.size.width), frame.size.height};
    return hasVideo() ? RoundSize(size) : size;
}

void TLMovieController::windowDidEndLiveResize()
{
    if (!isWindowLoaded() || fullscreen())
        return;
    const platform::Rect current = window()->frame();
    const platform::Size shaped = windowWillResize(current.size);
    platform::Rect frame = PinRectToTopLeft(platform::Rect(current.origin, shaped), current);
    frame = TLDocumentController::sharedDocumentController()->nudgeFrame(frame, window()->screen());
    if (frame != current)
        setWindowFrame(frame);
}
