/*
 * Answers a movie window's time sliders and runs its skip and scan commands without keeping any
 * playback state. Each answer is read afresh from the transport's player, the tracks or the asset
 * callback, so the class has nothing to update when the movie changes. Commands go out through the
 * transport or the tracks, while a chosen slider part leaves as a signal.
 */
#include "Tessellaray/Source/Movie/TLMoviePlayback.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"

#include <QAbstractButton>

using platform::MediaTime;

namespace {

bool isButton(const QObject *sender)
{
    // A null sender casts to null and so counts as no button.
    return qobject_cast<const QAbstractButton *>(sender) != nullptr;
}

} // namespace

TLMoviePlayback::TLMoviePlayback(TLMovieTransport &transport, TLMovieTracks &tracks, AssetSource asset,
                                 QObject *parent)
    : QObject(parent), m_transport(transport), m_tracks(tracks), m_asset(std::move(asset))
{
}

bool TLMoviePlayback::hasDuration() const
{
    const platform::MovieAsset *shown = m_asset();
    // Both are needed, since the asset describes the movie but only a player makes it usable here.
    return shown && m_transport.player() && shown->hasDuration();
}

bool TLMoviePlayback::hasVideo() const
{
    const platform::MovieAsset *shown = m_asset();
    return shown && m_transport.player() && shown->hasVideo();
}

// MARK: The time slider's questions

QVariantList TLMoviePlayback::chapters() const
{
    const platform::MoviePlayer *player = m_transport.player();
    QVariantList list;
    // Chapter positions are measured against the player's duration, so without a player there are
    // no ticks, whatever the tracks hold.
    if (!player)
        return list;
    const MediaTime duration = player->duration();
    for (const platform::MovieChapter &chapter : m_tracks.movieChapters())
        list.append(
            QVariantMap{{QStringLiteral("percent"), TLMovieTransport::fractionOf(chapter.start, duration)},
                        {QStringLiteral("name"), chapter.title},
                        {QStringLiteral("time"), chapter.start.text()}});
    return list;
}

double TLMoviePlayback::currentTimePercent() const
{
    return m_transport.currentTimePercent();
}

double TLMoviePlayback::selectionStartPercent() const
{
    return m_transport.selectionStartPercent();
}

double TLMoviePlayback::selectionEndPercent() const
{
    return m_transport.selectionEndPercent();
}

QString TLMoviePlayback::stringForTime() const
{
    const platform::MoviePlayer *player = m_transport.player();
    const platform::MovieAsset *shown = m_asset();
    const MediaTime time = player ? player->currentTime() : MediaTime();
    // The asset is read only when both it and a player exist; otherwise 30 stands in, and without
    // a player the time is a default MediaTime.
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("T: %1").arg(TLString::stringWithAbbreviatedMovieTime(time, frameLength));
}

QString TLMoviePlayback::stringForSelection() const
{
    const platform::MoviePlayer *player = m_transport.player();
    const platform::MovieAsset *shown = m_asset();
    const MediaTime length = player ? player->selection().duration : MediaTime();
    const qint32 frameLength = player && shown ? TLMovie::frameLength(*shown) : 30;
    return tr("S: %1").arg(TLString::stringWithAbbreviatedMovieTime(length, frameLength));
}

// Parts 1 to 3 go out as 0 to 2, so part 3 is sent as 2; other numbers send nothing.
void TLMoviePlayback::movieControlsSelectedPartChanged(int part)
{
    // The whole selection (part 4) is no place for the arrow keys to move.
    if (part >= 1 && part <= 3)
        Q_EMIT arrowKeysPartChosen(part - 1);
}

void TLMoviePlayback::movieControlsTimeSliderOptionClicked(double fraction)
{
    const platform::MoviePlayer *player = m_transport.player();
    if (!player)
        return;
    // Without chapters the fraction is ignored.
    if (m_tracks.chapterCount() == 0) {
        m_transport.goToStart();
        return;
    }
    // The fraction becomes a time on the player's duration first, because chapters are looked up
    // by time.
    m_tracks.goToChapter(
        m_tracks.chapterIndexForTime(TLMovieTransport::timeAt(fraction, player->duration())));
}

// MARK: Skipping and scanning

void TLMoviePlayback::skipBackward(QObject *sender)
{
    // Option turns a skip into a chapter step only for a button, so a key command with Option held
    // still skips by time.
    if (isButton(sender) && IsOptionKeyDown()) {
        m_tracks.goToPreviousChapter();
        return;
    }
    // Backward is the same preference negated: a setting of 10 skips by -10.
    m_transport.skip(-TLPreferences::intForKey(MovieSkipTime));
}

void TLMoviePlayback::skipForward(QObject *sender)
{
    if (isButton(sender) && IsOptionKeyDown()) {
        m_tracks.goToNextChapter();
        return;
    }
    m_transport.skip(TLPreferences::intForKey(MovieSkipTime));
}

void TLMoviePlayback::scanBackward()
{
    // The sign gives the direction.
    m_transport.startScan(-1.0);
}

void TLMoviePlayback::scanForward()
{
    m_transport.startScan(1.0);
}

void TLMoviePlayback::stopScanning()
{
    m_transport.stopScanning();
}
