// The movie window's transport (play, skip, scan, chapters) and the upkeep of its controls bar.

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>

using platform::MediaTime;

namespace {

// Idle ticks of every playing window together: the display's sleep is put off every
// sleepDelayTicks of them, however many windows play.
quint32 tickCounter = 0;

bool isButton(const QObject *sender)
{
    return qobject_cast<const QAbstractButton *>(sender) != nullptr;
}

bool isMenuItem(const QObject *sender)
{
    return qobject_cast<const QAction *>(sender) != nullptr || qobject_cast<const QMenu *>(sender) != nullptr;
}

} // namespace

void TLMovieController::play(bool play)
{
    if (!m_view)
        return;
    if (play) {
        if (TLApplication *app = TLApplication::sharedApplication())
            app->delaySleep();
        // The player plays at the preferred rate it was given, whoever asks it to play.
        m_view->play(this);
    } else {
        m_view->pause(this);
    }
}

void TLMovieController::togglePlay(QObject *)
{
    setPlaying(!playing());
}

void TLMovieController::toggleLoop(QObject *)
{
    setLoop(!loop());
}

void TLMovieController::toggleMute(QObject *)
{
    setMuted(!muted());
    refresh({QStringLiteral("volumeButtonImage")});
}

void TLMovieController::togglePlaySelectionOnly(QObject *)
{
    setPlaySelectionOnly(!playSelectionOnly());
}

void TLMovieController::toggleMovieController(QObject *sender)
{
    const bool visible = !m_movieControllerVisible;
    setMovieControllerVisible(visible);
    // A toolbar button changes this window only; the menu command sets the preference too.
    if (isMenuItem(sender))
        TLPreferences::setBool(visible, ShowMovieController);
}

double TLMovieController::movieControllerHeight() const
{
    return m_movieControllerVisible ? TLMovieGeometry::controlsHeight : 0.0;
}

void TLMovieController::volumeSliderClicked(QObject *)
{
    setMuted(false);
}

// MARK: Skipping

void TLMovieController::skipBackward(QObject *sender)
{
    if (isButton(sender) && IsOptionKeyDown()) {
        goToPreviousChapter(nullptr);
        return;
    }
    skip(-TLPreferences::intForKey(MovieSkipTime));
}

void TLMovieController::skipForward(QObject *sender)
{
    if (isButton(sender) && IsOptionKeyDown()) {
        goToNextChapter(nullptr);
        return;
    }
    skip(TLPreferences::intForKey(MovieSkipTime));
}

MediaTime TLMovieController::skippedTime(const MediaTime &t, const MediaTime &d, int seconds)
{
    MediaTime from = t;
    if (from.timeScale == 0)
        from.timeScale = MediaTime::defaultScale;
    qint64 value = qint64(seconds) * from.timeScale + from.value;
    value = std::max<qint64>(value, 0);
    value = std::min(value, d.value);
    return MediaTime{value, from.timeScale, from.flags};
}

void TLMovieController::skip(int seconds)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    player->setCurrentTime(skippedTime(player->currentTime(), player->duration(), seconds));
}

// MARK: Scanning

void TLMovieController::stopScanning(QObject *)
{
    platform::MoviePlayer *player = movie();
    if (!m_scanning)
        return;
    m_scanning = false;
    if (!player)
        return;
    player->setRate(0);
    if (m_scanStatePlaying)
        player->setRate(double(m_preferredRate));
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

void TLMovieController::goToChapterAtIndex(qint64 index)
{
    setCurrentChapter(index);
    // The bezel names the chapter reached, which need not be the one asked for.
    const QList<platform::MovieChapter> list = movieChapters();
    const qint64 reached = currentChapter();
    if (reached >= 0 && reached < list.size() && !list.at(reached).title.isEmpty() && isWindowLoaded())
        TLBezel::sharedInstance()->showWithString(list.at(reached).title, window());
}

void TLMovieController::updateChapterList()
{
    if (!m_chaptersButton)
        return;
    const bool any = !chapters().isEmpty();
    if (any != !m_chaptersButton->isHidden())
        m_chaptersButton->setVisible(any);
    if (m_movieTimeSlider)
        m_movieTimeSlider->update();
    if (m_overlayController)
        m_overlayController->updateChapterList();
}

// MARK: The controls

void TLMovieController::updateMovieControls()
{
    if (!m_movieControllerVisible) {
        if (m_overlayController)
            m_overlayController->update();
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
    if (m_overlayController)
        m_overlayController->layoutMovieControls();
}

void TLMovieController::cycleMovieControlsSelectedPart()
{
    if (!m_movieControllerVisible && m_overlayController)
        m_overlayController->cycleMovieControlsSelectedPart();
    else if (m_movieTimeSlider)
        m_movieTimeSlider->selectNextPart();
}

void TLMovieController::showTimeForMovieControlsPart(int part)
{
    if (!m_movieControllerVisible && m_overlayController)
        m_overlayController->showTimeForMovieControlsPart(part);
    else if (m_movieTimeSlider)
        m_movieTimeSlider->showTimeForPart(part);
}
