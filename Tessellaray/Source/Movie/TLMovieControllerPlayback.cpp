// The movie window's side of playback: the transport's answers for the time slider and the
// application, the time slider's questions, and the skip and scan commands of the view and the
// controls.

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QAbstractButton>

using platform::MediaTime;

namespace {

// A null sender gives false as well, since the cast of a null pointer is null; the skip commands
// then move by time.
bool isButton(const QObject *sender)
{
    return qobject_cast<const QAbstractButton *>(sender) != nullptr;
}

} // namespace

double TLMovieController::currentTimePercent() const
{
    return m_transport->currentTimePercent();
}

double TLMovieController::selectionStartPercent() const
{
    return m_transport->selectionStartPercent();
}

double TLMovieController::selectionEndPercent() const
{
    return m_transport->selectionEndPercent();
}

void TLMovieController::setMuted(bool muted)
{
    m_transport->setMuted(muted);
}

bool TLMovieController::isPlaying() const
{
    return m_transport->playing();
}

bool TLMovieController::hasDuration() const
{
    // Both the asset and the player must be there, so while either is missing the movie counts as
    // having no duration.
    const platform::MovieAsset *shown = asset();
    return shown && movie() && shown->hasDuration();
}

bool TLMovieController::hasVideo() const
{
    const platform::MovieAsset *shown = asset();
    return shown && movie() && shown->hasVideo();
}

// MARK: The time slider's questions

QVariantList TLMovieController::chapters() const
{
    const platform::MoviePlayer *player = movie();
    QVariantList list;
    if (!player)
        return list;
    // Chapter starts are placed against the player's whole duration, so the slider can draw them
    // without knowing the movie's length.
    const MediaTime duration = player->duration();
    // One map for each chapter, in the order the tracks give them. The slider reads these entries
    // by key, so the key names must stay in step with it.
    for (const platform::MovieChapter &chapter : m_tracks->movieChapters())
        list.append(QVariantMap{{QStringLiteral("percent"), TLMovieTransport::fractionOf(chapter.start, duration)},
                                {QStringLiteral("name"), chapter.title},
                                {QStringLiteral("time"), chapter.start.text()}});
    return list;
}

QString TLMovieController::stringForTime() const
{
    const platform::MoviePlayer *player = movie();
    const platform::MovieAsset *shown = asset();
    const MediaTime time = player ? player->currentTime() : MediaTime();
    // Without a player or an asset the label is still made, from a default time and a frame length
    // of 30.
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("T: %1").arg(TLString::stringWithAbbreviatedMovieTime(time, frameLength));
}

QString TLMovieController::stringForSelection() const
{
    const platform::MoviePlayer *player = movie();
    const platform::MovieAsset *shown = asset();
    // The label gives how long the selection is, not where it starts or ends.
    const MediaTime length = player ? player->selection().duration : MediaTime();
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("S: %1").arg(TLString::stringWithAbbreviatedMovieTime(length, frameLength));
}

void TLMovieController::movieControlsSelectedPartChanged(int part)
{
    // Parts 1 to 3 become the view's 0 to 2, so part 3 arrives as 2. Any other part, 0 included,
    // leaves the view's last setting as it was.
    if (m_view && part >= 1 && part <= 3)
        m_view->setArrowKeysExtendPart(part - 1);
}

void TLMovieController::movieControlsTimeSliderOptionClicked(double fraction)
{
    const platform::MoviePlayer *player = movie();
    if (!player)
        return;
    // A movie without chapters has nowhere to jump to, so the click goes to the beginning wherever
    // it landed on the slider.
    if (m_tracks->chapterCount() == 0) {
        if (m_view)
            m_view->gotoBeginning();
        return;
    }
    // The clicked fraction becomes a time, the time a chapter index, and the jump goes to that
    // chapter rather than to the exact point clicked.
    m_tracks->goToChapter(m_tracks->chapterIndexForTime(TLMovieTransport::timeAt(fraction, player->duration())));
}

// MARK: Skipping and scanning

void TLMovieController::skipBackward(QObject *sender)
{
    // Option turns the skip into a chapter jump only when a button sent it. From a key or a menu,
    // Option may be part of the shortcut, so the command keeps skipping by time.
    if (isButton(sender) && IsOptionKeyDown()) {
        m_tracks->goToPreviousChapter();
        return;
    }
    // Both directions share one preference and differ only in sign: a setting of 10 gives -10 here
    // and 10 in skipForward.
    m_transport->skip(-TLPreferences::intForKey(MovieSkipTime));
}

void TLMovieController::skipForward(QObject *sender)
{
    if (isButton(sender) && IsOptionKeyDown()) {
        m_tracks->goToNextChapter();
        return;
    }
    m_transport->skip(TLPreferences::intForKey(MovieSkipTime));
}

void TLMovieController::scanBackward(QObject *)
{
    // The sign carries the direction: -1.0 scans backward, and scanForward passes 1.0.
    m_transport->startScan(-1.0);
}

void TLMovieController::scanForward(QObject *)
{
    m_transport->startScan(1.0);
}

void TLMovieController::stopScanning(QObject *)
{
    m_transport->stopScanning();
}
