#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"

#include "Platform/Operations/DelayedPerform.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLPointerHider.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreenHost.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieWindowFrame.h"

#include <QTimer>

#include <chrono>

TLMovieFullScreen::TLMovieFullScreen(TLMovieFullScreenHost &host, TLMovieWindowFrame &frame, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_frame(frame)
{
}

double TLMovieFullScreen::barHeight() const
{
    return m_barVisible ? TLMovieGeometry::controlsHeight : 0.0;
}

// MARK: The controls bar

void TLMovieFullScreen::setBarVisible(bool visible)
{
    if (visible == m_barVisible)
        return;
    m_barVisible = visible;
    if (!visible)
        m_host.showHostControlsBar(false);
    const bool shownWindow = m_frame.hasWindow() && m_host.hostWindowShown();
    if (visible && shownWindow)
        dropOverlay();
    // The picture keeps its size: the window grows or shrinks at the bottom by the bar. On the
    // way out of full screen the window manager may have ended it already, yet still holds the
    // window at the screen's size.
    if (m_frame.hasWindow() && !m_frame.inFullScreen() && !m_saved) {
        m_frame.setWindowFrame(m_frame.frameForPicture());
    } else if (m_frame.hasWindow()) {
        // The window manager holds a full-screen window at the screen's size, so the bar's
        // height goes onto the frame the window comes back to.
        m_barAdjustment += visible ? TLMovieGeometry::controlsHeight : -TLMovieGeometry::controlsHeight;
    }
    if (visible) {
        m_host.showHostControlsBar(true);
    } else if (shownWindow) {
        makeOverlay(true);
        // Going full screen, the controls come once the window is there.
        if (m_overlay && !m_host.hostTakingWindowsFullScreen())
            m_overlay->show();
    }
}

// MARK: Full screen

void TLMovieFullScreen::willEnter()
{
    if (!m_frame.hasWindow())
        return;
    const SavedState saved{TopLeftOfRect(m_frame.windowFrame()), m_frame.currentZoom(), m_barVisible};
    m_barAdjustment = 0;
    m_host.setHostTakingWindowsFullScreen(true);
    // Hidden before the state is kept: a window not yet in full screen gives up the bar's height.
    m_saved.reset();
    setBarVisible(false);
    m_saved = saved;
    if (m_overlay)
        m_overlay->obscure();
}

void TLMovieFullScreen::didEnter()
{
    if (!m_obscureCursorTimer) {
        m_obscureCursorTimer = new QTimer(this);
        m_obscureCursorTimer->setInterval(1000);
        connect(m_obscureCursorTimer, &QTimer::timeout, this, &TLMovieFullScreen::obscureCursor);
        m_obscureCursorTimer->start();
    }
    m_host.setHostTakingWindowsFullScreen(false);
    if (m_overlay)
        m_overlay->setObscured(false);
}

void TLMovieFullScreen::willExit()
{
    // The window manager puts the window back where it was: it must not be moved meanwhile.
    if (m_frame.hasWindow())
        m_frame.setConstrainingSuspended(true);
    if (m_saved && m_saved->controller)
        setBarVisible(true);
    m_host.setHostTakingWindowsFullScreen(true);
}

void TLMovieFullScreen::didExit()
{
    if (m_barAdjustment != 0 && m_frame.hasWindow() && !m_frame.inFullScreen()) {
        platform::Rect frame = m_frame.windowFrame();
        frame.origin.y -= m_barAdjustment;
        frame.size.height += m_barAdjustment;
        m_frame.setWindowFrame(frame);
    }
    m_barAdjustment = 0;
    if (m_frame.hasWindow())
        m_frame.setConstrainingSuspended(false);
    delete m_obscureCursorTimer;
    m_obscureCursorTimer = nullptr;
    m_saved.reset();
    m_host.setHostTakingWindowsFullScreen(false);
    if (m_overlay)
        m_overlay->setObscured(false);
}

void TLMovieFullScreen::didFailToEnter()
{
    willExit();
    didExit();
}

void TLMovieFullScreen::didFailToExit()
{
    m_host.setHostTakingWindowsFullScreen(false);
}

// MARK: The floating controls

TLMovieOverlayViewController *TLMovieFullScreen::overlay() const
{
    return m_overlay;
}

void TLMovieFullScreen::makeOverlay(bool likeTheBar)
{
    dropOverlay();
    m_overlay = m_host.makeHostOverlay(likeTheBar);
}

void TLMovieFullScreen::dropOverlay()
{
    if (!m_overlay)
        return;
    m_overlay->hide();
    delete m_overlay.data();
}

void TLMovieFullScreen::flashControls()
{
    if (m_overlay)
        m_overlay->setObscured(false);
}

void TLMovieFullScreen::documentChanged()
{
    if (!m_frame.hasWindow() || m_barVisible)
        return;
    if (m_frame.inFullScreen()) {
        dropOverlay();
    } else if (m_host.hostWindowShown()) {
        makeOverlay(false);
        if (m_overlay)
            m_overlay->show();
    }
}

void TLMovieFullScreen::windowBecameMain()
{
    if (m_barVisible || m_overlay)
        return;
    makeOverlay(false);
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(250), [this] { flashControls(); }, QStringLiteral("flashControls"));
}

// MARK: The pointer

void TLMovieFullScreen::moviePlays()
{
    if (!m_overlay)
        hidePointer();
}

void TLMovieFullScreen::obscureCursor()
{
    if (!m_frame.hasWindow() || !m_host.hostWindowIsMain() || !m_overlay || !m_overlay->obscured())
        return;
    hidePointer();
}

void TLMovieFullScreen::hidePointer()
{
    if (m_host.hostPointerOnMovie() && !m_pointerHider)
        m_pointerHider = new TLPointerHider(this);
}
