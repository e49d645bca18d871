// The movie window's shape: the picture's aspect ratio, the toolbar and live resizes; going into
// and out of full screen, handed to the full-screen part, and that part's view of the window.

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"

#include <QCursor>
#include <QWidget>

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
    m_fullScreen->willEnter();
}

void TLMovieController::windowDidEnterFullScreen()
{
    m_fullScreen->didEnter();
}

void TLMovieController::windowWillExitFullScreen()
{
    m_fullScreen->willExit();
}

void TLMovieController::windowDidExitFullScreen()
{
    m_fullScreen->didExit();
}

void TLMovieController::windowDidFailToEnterFullScreen()
{
    m_fullScreen->didFailToEnter();
}

void TLMovieController::windowDidFailToExitFullScreen()
{
    m_fullScreen->didFailToExit();
}

quint64 TLMovieController::windowWillUseFullScreenPresentationOptions(quint64 proposedOptions) const
{
    return proposedOptions | platform::Window::AutoHideToolbarPresentation;
}

// MARK: The full-screen part's view of the window

bool TLMovieController::hostWindowLoaded() const
{
    return isWindowLoaded();
}

bool TLMovieController::hostWindowShown() const
{
    return isWindowLoaded() && window()->isVisible();
}

bool TLMovieController::hostWindowIsMain() const
{
    return isWindowLoaded() && window()->isMainWindow();
}

bool TLMovieController::hostInFullScreen() const
{
    return fullscreen();
}

platform::Rect TLMovieController::hostWindowFrame() const
{
    return isWindowLoaded() ? window()->frame() : platform::Rect();
}

void TLMovieController::setHostWindowFrame(const platform::Rect &frame)
{
    setWindowFrame(frame);
}

platform::Rect TLMovieController::hostFrameForPicture() const
{
    const platform::Size picture = hasVideo() && m_view
                                       ? platform::Size{double(m_view->width()), double(m_view->height())}
                                       : platform::Size{TLMovieGeometry::minimumWidth, 44};
    return windowFrameForContentSize(picture);
}

float TLMovieController::hostZoom() const
{
    return currentZoom();
}

void TLMovieController::setHostConstrainingSuspended(bool suspended)
{
    if (auto *constraining = isWindowLoaded() ? dynamic_cast<TLScreenConstraining *>(window()) : nullptr)
        constraining->setSuspendConstrainingToScreen(suspended);
}

bool TLMovieController::hostTakingWindowsFullScreen() const
{
    const TLApplication *app = TLApplication::sharedApplication();
    return app && app->takingWindowsFullScreen();
}

void TLMovieController::setHostTakingWindowsFullScreen(bool taking)
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(taking);
}

void TLMovieController::showHostControlsBar(bool shown)
{
    if (!shown) {
        if (m_controls)
            m_controls->hide();
        return;
    }
    m_currentTime.reset();
    updateMovieControls();
    if (m_controls)
        m_controls->show();
}

TLMovieOverlayViewController *TLMovieController::makeHostOverlay(bool likeTheBar)
{
    QVariantMap state;
    if (likeTheBar) {
        state = {{QStringLiteral("selectedPart"), m_movieTimeSlider ? m_movieTimeSlider->selectedPart() : 0},
                 {QStringLiteral("playSelectionOnly"), m_transport->playSelectionOnly()}};
    }
    return new TLMovieOverlayViewController(this, state);
}

bool TLMovieController::hostPointerOnMovie() const
{
    return m_view && m_view->mouseInMovie();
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
