// The movie window's playback properties, the time slider's questions, and the volume, go-to
// and scanning actions.

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <algorithm>
#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;

namespace {

// The fraction of the duration a time stands at; 0 for a movie without length.
double fractionOf(const MediaTime &time, const MediaTime &duration)
{
    if (duration.value == 0)
        return 0;
    return double(time.convertedToScale(duration.effectiveScale()).value) / double(duration.value);
}

// The time at the fraction of the duration, at the duration's scale, halves away from zero.
MediaTime timeAt(double fraction, const MediaTime &duration)
{
    return MediaTime{qint64(std::llround(double(duration.value) * fraction)), duration.timeScale, duration.flags};
}

} // namespace

double TLMovieController::currentTimePercent() const
{
    const platform::MoviePlayer *player = movie();
    return player ? fractionOf(player->currentTime(), player->duration()) : 0;
}

void TLMovieController::setCurrentTimePercent(double fraction)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    player->setCurrentTime(timeAt(fraction, player->duration()));
    updateMovieControls();
}

double TLMovieController::selectionStartPercent() const
{
    const platform::MoviePlayer *player = movie();
    return player ? fractionOf(player->selection().start, player->duration()) : 0;
}

void TLMovieController::setSelectionStartPercent(double fraction)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    const MediaTime start = timeAt(fraction, player->duration());
    const MediaTime end = player->selection().end();
    // A start placed after the end is read as the stretch between them by the player.
    player->setSelection(MediaTimeRange{start, end - start});
    updateMovieControls();
}

double TLMovieController::selectionEndPercent() const
{
    const platform::MoviePlayer *player = movie();
    return player ? fractionOf(player->selection().end(), player->duration()) : 0;
}

void TLMovieController::setSelectionEndPercent(double fraction)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    const MediaTime start = player->selection().start;
    const MediaTime end = timeAt(fraction, player->duration());
    player->setSelection(MediaTimeRange{start, end - start});
    updateMovieControls();
}

qint64 TLMovieController::currentTimeValue() const
{
    const platform::MoviePlayer *player = movie();
    return player ? player->currentTime().value : 0;
}

bool TLMovieController::hasAudio() const
{
    const platform::MoviePlayer *player = movie();
    return player && player->hasAudio();
}

bool TLMovieController::hasDuration() const
{
    const platform::MovieAsset *shown = asset();
    return shown && movie() && shown->hasDuration();
}

bool TLMovieController::hasVideo() const
{
    const platform::MovieAsset *shown = asset();
    return shown && movie() && shown->hasVideo();
}

bool TLMovieController::loop() const
{
    const platform::MoviePlayer *player = movie();
    return player && player->loops();
}

void TLMovieController::setLoop(bool loop)
{
    if (platform::MoviePlayer *player = movie())
        player->setLoops(loop);
}

bool TLMovieController::playSelectionOnly() const
{
    const platform::MoviePlayer *player = movie();
    return player && player->playsSelectionOnly();
}

void TLMovieController::setPlaySelectionOnly(bool only)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    player->setPlaysSelectionOnly(only);
    if (m_movieTimeSlider) {
        m_movieTimeSlider->setPlaysSelectionOnly(only);
        m_movieTimeSlider->update();
    }
    updateMovieControls();
    refresh({QStringLiteral("playSelectionOnly")});
}

bool TLMovieController::muted() const
{
    const platform::MoviePlayer *player = movie();
    return player && player->isMuted();
}

void TLMovieController::setMuted(bool muted)
{
    if (platform::MoviePlayer *player = movie())
        player->setMuted(muted);
}

float TLMovieController::volume() const
{
    const platform::MoviePlayer *player = movie();
    return player ? float(player->volume()) : 0.0f;
}

void TLMovieController::setVolume(float volume)
{
    if (platform::MoviePlayer *player = movie())
        player->setVolume(double(volume));
}

bool TLMovieController::playing() const
{
    const platform::MoviePlayer *player = movie();
    return player && player->rate() != 0;
}

void TLMovieController::setPlaying(bool playing)
{
    play(playing);
}

float TLMovieController::preferredRate() const
{
    return movie() ? m_preferredRate : 0.0f;
}

void TLMovieController::setPreferredRate(float rate)
{
    platform::MoviePlayer *player = movie();
    if (!player)
        return;
    m_preferredRate = std::isnan(rate) ? 8.0f : std::clamp(rate, 0.125f, 8.0f);
    player->setPreferredRate(double(m_preferredRate));
    synchronizeWindowTitleWithDocumentName();
    refresh({QStringLiteral("preferredRate")});
}

QString TLMovieController::volumeButtonImage() const
{
    if (!hasAudio())
        return QStringLiteral("Volume0Template");
    if (muted())
        return QStringLiteral("VolumeMutedTemplate");
    const float level = volume();
    if (level == 0.0f)
        return QStringLiteral("Volume0Template");
    if (level < 1.0f)
        return QStringLiteral("Volume1Template");
    if (level < 2.0f)
        return QStringLiteral("Volume2Template");
    return QStringLiteral("Volume3Template");
}

// MARK: The time slider's questions

QVariantList TLMovieController::chapters() const
{
    const platform::MoviePlayer *player = movie();
    QVariantList list;
    if (!player)
        return list;
    const MediaTime duration = player->duration();
    for (const platform::MovieChapter &chapter : movieChapters())
        list.append(QVariantMap{{QStringLiteral("percent"), fractionOf(chapter.start, duration)},
                                {QStringLiteral("name"), chapter.title},
                                {QStringLiteral("time"), chapter.start.text()}});
    return list;
}

QString TLMovieController::stringForTime() const
{
    const platform::MoviePlayer *player = movie();
    const platform::MovieAsset *shown = asset();
    const MediaTime time = player ? player->currentTime() : MediaTime();
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("T: %1").arg(TLString::stringWithAbbreviatedMovieTime(time, frameLength));
}

QString TLMovieController::stringForSelection() const
{
    const platform::MoviePlayer *player = movie();
    const platform::MovieAsset *shown = asset();
    const MediaTime length = player ? player->selection().duration : MediaTime();
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("S: %1").arg(TLString::stringWithAbbreviatedMovieTime(length, frameLength));
}

void TLMovieController::movieControlsSelectedPartChanged(int part)
{
    if (m_view && part >= 1 && part <= 3)
        m_view->setArrowKeysExtendPart(part - 1);
}

void TLMovieController::movieControlsTimeSliderOptionClicked(double fraction)
{
    const platform::MoviePlayer *player = movie();
    if (!player)
        return;
    if (chapterCount() == 0) {
        if (m_view)
            m_view->gotoBeginning();
        return;
    }
    goToChapterAtIndex(chapterIndexForTime(timeAt(fraction, player->duration())));
}

// MARK: Actions

void TLMovieController::increaseVolume(QObject *)
{
    setVolume(std::min(3.0f, volume() + 0.25f));
}

void TLMovieController::decreaseVolume(QObject *)
{
    setVolume(std::max(0.0f, volume() - 0.25f));
}

void TLMovieController::goToStart(QObject *)
{
    if (m_view)
        m_view->gotoBeginning(this);
}

void TLMovieController::goToEnd(QObject *)
{
    if (m_view)
        m_view->gotoEnd(this);
}

void TLMovieController::scanBackward(QObject *)
{
    startScan(-1.0);
}

void TLMovieController::scanForward(QObject *)
{
    startScan(1.0);
}

void TLMovieController::startScan(double direction)
{
    platform::MoviePlayer *player = movie();
    // A held button or key asks again and again; the scan under way goes on as it is.
    if (m_scanning || !player)
        return;
    m_scanStatePlaying = player->rate() != 0;
    player->setRate(direction * 2.0 * std::fabs(double(m_preferredRate)));
    m_scanning = true;
}
