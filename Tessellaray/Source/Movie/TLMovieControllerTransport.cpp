// The movie window's controls: the bar or, while it is hidden, the floating controls.

#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"

#include <QAction>
#include <QMenu>

namespace {

// A null sender makes both casts null, so a call without one counts as not coming from a menu and
// leaves the preference alone.
bool isMenuItem(const QObject *sender)
{
    return qobject_cast<const QAction *>(sender) != nullptr || qobject_cast<const QMenu *>(sender) != nullptr;
}

} // namespace

void TLMovieController::toggleMovieController(QObject *sender)
{
    const bool visible = !m_fullScreen->barVisible();
    m_fullScreen->setBarVisible(visible);
    // A toolbar button changes this window only; the menu command sets the preference too.
    if (isMenuItem(sender))
        TLPreferences::setBool(visible, ShowMovieController);
}

double TLMovieController::movieControllerHeight() const
{
    return m_fullScreen->barHeight();
}

// Both sets of controls are told, whichever is showing, so the hidden one is up to date when it
// comes back. The overlay may be null.
void TLMovieController::updateChapterList()
{
    m_controlsBar->showChapters(!m_playback->chapters().isEmpty());
    if (m_fullScreen->overlay())
        m_fullScreen->overlay()->updateChapterList();
}

void TLMovieController::updateMovieControls()
{
    // While the bar is hidden its fields and slider are left as they are, and the overlay, if
    // there is one, does the work.
    if (!m_fullScreen->barVisible()) {
        if (m_fullScreen->overlay())
            m_fullScreen->overlay()->update();
        return;
    }
    // The slider follows only when the fields were rewritten, so a call at an unchanged time
    // touches neither.
    if (m_controlsBar->updateTimeFields())
        refresh({QStringLiteral("currentTimePercent")});
}

void TLMovieController::layoutMovieControls()
{
    m_controlsBar->layoutTimeControls();
    if (m_fullScreen->overlay())
        m_fullScreen->overlay()->layoutMovieControls();
}

void TLMovieController::cycleMovieControlsSelectedPart()
{
    // A hidden bar without an overlay falls through to the bar's own slider; with no slider
    // either, nothing happens.
    if (!m_fullScreen->barVisible() && m_fullScreen->overlay())
        m_fullScreen->overlay()->cycleMovieControlsSelectedPart();
    else if (TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider())
        slider->selectNextPart();
}

void TLMovieController::showTimeForMovieControlsPart(int part)
{
    // The same choice as for the selected part, so both act on the same slider.
    if (!m_fullScreen->barVisible() && m_fullScreen->overlay())
        m_fullScreen->overlay()->showTimeForMovieControlsPart(part);
    else if (TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider())
        slider->showTimeForPart(part);
}
