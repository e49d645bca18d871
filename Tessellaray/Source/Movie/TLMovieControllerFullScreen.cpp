// The movie window going into and out of full screen, handed to the full-screen part, and that
// part's and the geometry's view of the window.

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QToolBar>
#include <QWidget>

// MARK: Full screen

void TLMovieController::windowWillEnterFullScreen()
{
    // The window's notifications are passed straight on, here and in the five methods below, and
    // the state of the change is kept by m_fullScreen. It is used without a test, so it must exist
    // before the window can change.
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
    // The added bit joins the proposed options, so none of those the system asked for is lost.
    return proposedOptions | platform::Window::AutoHideToolbarPresentation;
}

// MARK: The geometry's view of the window

platform::Window *TLMovieController::geometryWindow() const
{
    // Null stands for a window that is not loaded, and whoever asks has to allow for it.
    return isWindowLoaded() ? window() : nullptr;
}

double TLMovieController::geometryToolbarHeight() const
{
    const TLToolbar *shown = toolbar();
    // A toolbar that is missing, hidden or without a widget counts as height 0. The size hint is
    // used because it does not depend on the bar having been laid out.
    const QToolBar *bar = shown && shown->isVisible() ? shown->toolBarWidget() : nullptr;
    return bar ? bar->sizeHint().height() : 0.0;
}

TLThumbnail *TLMovieController::geometryThumbnail() const
{
    const TLMovieDocument *shown = movieDocument();
    return shown ? shown->thumbnail() : nullptr;
}

// MARK: The full-screen part's view of the window

bool TLMovieController::hostWindowShown() const
{
    // The loaded test comes first, so window() is not followed when there is no window;
    // hostWindowIsMain relies on the same order.
    return isWindowLoaded() && window()->isVisible();
}

bool TLMovieController::hostWindowIsMain() const
{
    return isWindowLoaded() && window()->isMainWindow();
}

bool TLMovieController::hostTakingWindowsFullScreen() const
{
    const TLApplication *app = TLApplication::sharedApplication();
    // Without an application object the answer is false, and setHostTakingWindowsFullScreen then
    // drops its value.
    return app && app->takingWindowsFullScreen();
}

void TLMovieController::setHostTakingWindowsFullScreen(bool taking)
{
    if (TLApplication *app = TLApplication::sharedApplication())
        app->setTakingWindowsFullScreen(taking);
}

void TLMovieController::showHostControlsBar(bool shown)
{
    QWidget *bar = m_controlsBar->widget();
    if (!shown) {
        if (bar)
            bar->hide();
        return;
    }
    // The bar drops its remembered time and the controls are refreshed before the widget is shown,
    // so it does not appear with the values it had when hidden. Both steps run even if there is no
    // widget yet. Hiding needs neither.
    m_controlsBar->forgetShownTime();
    updateMovieControls();
    if (bar)
        bar->show();
}

TLMovieOverlayViewController *TLMovieController::makeHostOverlay(bool likeTheBar)
{
    QVariantMap state;
    if (likeTheBar) {
        const TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider();
        // An overlay made like the bar starts with the bar's selected slider part, or 0 without a
        // slider, and with the transport's selection setting. Otherwise the state map stays empty.
        state = {{QStringLiteral("selectedPart"), slider ? slider->selectedPart() : 0},
                 {QStringLiteral("playSelectionOnly"), m_transport->playSelectionOnly()}};
    }
    return new TLMovieOverlayViewController(this, state);
}

bool TLMovieController::hostPointerOnMovie() const
{
    // No view counts as the pointer being elsewhere.
    return m_view && m_view->mouseInMovie();
}
