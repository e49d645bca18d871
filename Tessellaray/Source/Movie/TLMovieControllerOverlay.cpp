// The movie window's controls bar shown and hidden, the floating controls that stand in for it,
// and the pointer over the movie.

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPointerHider.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QApplication>
#include <QTimer>

#include <chrono>

using platform::Rect;
using platform::Size;

// MARK: Controls

TLScalableImage TLMovieController::controlImage(QStyle::StandardPixmap pixmap)
{
    TLScalableImage image;
    image.size = QSizeF(16, 16);
    image.vector = QApplication::style()->standardIcon(pixmap);
    image.isTemplate = true;
    return image;
}

TLBorderlessButton *TLMovieController::makeControlButton(QWidget *parent, const QString &name,
                                                         QStyle::StandardPixmap pixmap, QObject *target)
{
    auto *made = new TLBorderlessButton(parent);
    made->setObjectName(name);
    made->setImage(controlImage(pixmap));
    made->setTarget(target);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

void TLMovieController::bindTimeSlider(TLMovieControlsTimeSlider *slider)
{
    slider->setDelegate(this);
    connect(slider, &TLMovieControlsTimeSlider::timeEdited, m_transport, &TLMovieTransport::setCurrentTimePercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionStartEdited, m_transport,
            &TLMovieTransport::setSelectionStartPercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionEndEdited, m_transport,
            &TLMovieTransport::setSelectionEndPercent);
}

// MARK: The controls bar

void TLMovieController::setMovieControllerVisible(bool visible)
{
    if (visible == m_movieControllerVisible)
        return;
    m_movieControllerVisible = visible;
    if (!visible && m_controls)
        m_controls->hide();
    const bool shownWindow = isWindowLoaded() && window()->isVisible();
    if (visible && shownWindow)
        dropOverlay();
    // The picture keeps its size: the window grows or shrinks at the bottom by the bar. On the
    // way out of full screen the window manager may have ended it already, yet still holds the
    // window at the screen's size.
    if (isWindowLoaded() && !fullscreen() && !m_savedStateForFullScreen) {
        const Size picture = hasVideo() && m_view ? Size{double(m_view->width()), double(m_view->height())}
                                                  : Size{TLMovieGeometry::minimumWidth, 44};
        setWindowFrame(windowFrameForContentSize(picture));
    } else if (isWindowLoaded()) {
        // The window manager holds a full-screen window at the screen's size, so the bar's
        // height goes onto the frame the window comes back to.
        m_fullScreenBarAdjustment += visible ? TLMovieGeometry::controlsHeight : -TLMovieGeometry::controlsHeight;
    }
    if (visible) {
        m_currentTime.reset();
        updateMovieControls();
        if (m_controls)
            m_controls->show();
    } else if (shownWindow) {
        makeOverlay({{QStringLiteral("selectedPart"), m_movieTimeSlider ? m_movieTimeSlider->selectedPart() : 0},
                     {QStringLiteral("playSelectionOnly"), m_transport->playSelectionOnly()}});
        // Going full screen, the controls come once the window is there.
        const TLApplication *app = TLApplication::sharedApplication();
        if (!(app && app->takingWindowsFullScreen()))
            m_overlayController->show();
    }
}

// MARK: The floating controls

void TLMovieController::makeOverlay(const QVariantMap &state)
{
    dropOverlay();
    m_overlayController = new TLMovieOverlayViewController(this, state);
}

void TLMovieController::dropOverlay()
{
    if (!m_overlayController)
        return;
    m_overlayController->hide();
    delete m_overlayController.data();
}

void TLMovieController::flashControls()
{
    if (m_overlayController)
        m_overlayController->setObscured(false);
}

void TLMovieController::syncOverlayWithDocument()
{
    if (!isWindowLoaded() || m_movieControllerVisible)
        return;
    if (fullscreen()) {
        dropOverlay();
    } else if (window()->isVisible()) {
        makeOverlay({});
        m_overlayController->show();
    }
}

void TLMovieController::overlayWindowDidBecomeMain()
{
    if (m_movieControllerVisible || m_overlayController)
        return;
    makeOverlay({});
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(250), [this] { flashControls(); }, QStringLiteral("flashControls"));
}

// MARK: The pointer

void TLMovieController::hidePointerOverPlayingMovie()
{
    if (m_view && !m_overlayController && m_view->mouseInMovie() && !m_pointerHider)
        m_pointerHider = new TLPointerHider(this);
}

void TLMovieController::obscureCursor()
{
    if (!isWindowLoaded() || !window()->isMainWindow() || !m_overlayController || !m_overlayController->obscured())
        return;
    if (m_view && m_view->mouseInMovie() && !m_pointerHider)
        m_pointerHider = new TLPointerHider(this);
}
