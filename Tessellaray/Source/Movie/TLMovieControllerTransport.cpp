// The movie window's idle tick and the upkeep of its controls bar.

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using platform::MediaTime;

namespace {

// Idle ticks of every playing window together: the display's sleep is put off every
// sleepDelayTicks of them, however many windows play.
quint32 tickCounter = 0;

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

// MARK: The idle tick

void TLMovieController::idle()
{
    updateMovieControls();
    if (++tickCounter % sleepDelayTicks == 0) {
        if (TLApplication *app = TLApplication::sharedApplication())
            app->delaySleep();
    }
}

quint32 TLMovieController::idleTicks()
{
    return tickCounter;
}

// MARK: Chapters

void TLMovieController::updateChapterList()
{
    if (!m_chaptersButton)
        return;
    const bool any = !chapters().isEmpty();
    if (any != !m_chaptersButton->isHidden())
        m_chaptersButton->setVisible(any);
    if (m_movieTimeSlider)
        m_movieTimeSlider->update();
    if (m_fullScreen->overlay())
        m_fullScreen->overlay()->updateChapterList();
}

// MARK: The controls

void TLMovieController::updateMovieControls()
{
    if (!m_fullScreen->barVisible()) {
        if (m_fullScreen->overlay())
            m_fullScreen->overlay()->update();
        return;
    }
    if (updateTimeFields(movie(), m_currentTimeText, m_timeRemainingText, m_currentTime))
        refresh({QStringLiteral("currentTimePercent")});
}

bool TLMovieController::updateTimeFields(const platform::MoviePlayer *player, QLabel *currentTimeText,
                                         QLabel *timeRemainingText, std::optional<MediaTime> &shown)
{
    if (!currentTimeText || !timeRemainingText)
        return false;
    const MediaTime time = player ? player->currentTime() : MediaTime();
    // Ten times a second while playing: the fields change only when the time did.
    if (shown && MediaTime::compare(*shown, time) == 0)
        return false;
    currentTimeText->setText(TLString::stringWithAbbreviatedMovieTime(time, 0));
    shown = time;
    const MediaTime duration = player ? player->duration() : MediaTime();
    timeRemainingText->setText(QStringLiteral("-") + TLString::stringWithAbbreviatedMovieTime(duration - time, 0));
    return true;
}

void TLMovieController::layoutMovieControls()
{
    if (m_movieTimeSlider)
        LayoutMovieTimeControls(movie(), m_currentTimeText, m_movieTimeSlider, m_timeRemainingText);
    if (m_fullScreen->overlay())
        m_fullScreen->overlay()->layoutMovieControls();
}

void TLMovieController::cycleMovieControlsSelectedPart()
{
    if (!m_fullScreen->barVisible() && m_fullScreen->overlay())
        m_fullScreen->overlay()->cycleMovieControlsSelectedPart();
    else if (m_movieTimeSlider)
        m_movieTimeSlider->selectNextPart();
}

void TLMovieController::showTimeForMovieControlsPart(int part)
{
    if (!m_fullScreen->barVisible() && m_fullScreen->overlay())
        m_fullScreen->overlay()->showTimeForMovieControlsPart(part);
    else if (m_movieTimeSlider)
        m_movieTimeSlider->showTimeForPart(part);
}
