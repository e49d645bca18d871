/*
 * Hands the playback commands of a window to its player and converts between media times and
 * fractions of the duration. It keeps the rate and the state of a scan itself: setPreferredRate()
 * changes the chosen rate, adoptPlayer() hands it to a new player and remembers it for comparison,
 * and startScan() records what stopScanning() has to restore. A scan changes only the player's
 * rate, never the preferred one. Setting a fraction emits timeMoved(), while skips and jumps to
 * the start or end emit nothing here.
 */
#include "Tessellaray/Source/Movie/TLMovieTransport.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"

#include <algorithm>
#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;

TLMovieTransport::TLMovieTransport(PlayerSource player, QObject *parent)
    : QObject(parent), m_player(std::move(player))
{
}

double TLMovieTransport::fractionOf(const MediaTime &time, const MediaTime &duration)
{
    // Without a length there is nothing to divide by.
    if (duration.value == 0)
        return 0;
    // The time is brought to the duration's scale before dividing: 1 at scale 2, in a duration of
    // 1200 at scale 600, becomes 300 and gives 0.25.
    return double(time.convertedToScale(duration.effectiveScale()).value) / double(duration.value);
}

MediaTime TLMovieTransport::timeAt(double fraction, const MediaTime &duration)
{
    // Half of a duration of 1201 is 600.5 and gives 601. The fraction isn't clamped here, so one
    // outside 0 to 1 gives a time outside the movie.
    return MediaTime{qint64(std::llround(double(duration.value) * fraction)), duration.timeScale,
                     duration.flags};
}

// MARK: Time and selection

double TLMovieTransport::currentTimePercent() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? fractionOf(movie->currentTime(), movie->duration()) : 0;
}

void TLMovieTransport::setCurrentTimePercent(double fraction)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    movie->setCurrentTime(timeAt(fraction, movie->duration()));
    Q_EMIT timeMoved();
}

double TLMovieTransport::selectionStartPercent() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? fractionOf(movie->selection().start, movie->duration()) : 0;
}

void TLMovieTransport::setSelectionStartPercent(double fraction)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    const MediaTime start = timeAt(fraction, movie->duration());
    // A range is a start and a length, so the length is worked out anew to hold the end in place:
    // moving the start of 2 to 6 seconds to 3 gives a length of 3. Changing the start alone would
    // shift the end too.
    const MediaTime end = movie->selection().end();
    movie->setSelection(MediaTimeRange{start, end - start});
    Q_EMIT timeMoved();
}

double TLMovieTransport::selectionEndPercent() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? fractionOf(movie->selection().end(), movie->duration()) : 0;
}

void TLMovieTransport::setSelectionEndPercent(double fraction)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    const MediaTime start = movie->selection().start;
    const MediaTime end = timeAt(fraction, movie->duration());
    // The difference may be negative: an end at 1 second with a start at 2 gives a length of -1,
    // passed on as it is.
    movie->setSelection(MediaTimeRange{start, end - start});
    Q_EMIT timeMoved();
}

qint64 TLMovieTransport::currentTimeValue() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? movie->currentTime().value : 0;
}

bool TLMovieTransport::hasAudio() const
{
    const platform::MoviePlayer *movie = player();
    return movie && movie->hasAudio();
}

// MARK: Loop, selection only and sound

bool TLMovieTransport::loop() const
{
    const platform::MoviePlayer *movie = player();
    return movie && movie->loops();
}

void TLMovieTransport::setLoop(bool loop)
{
    if (platform::MoviePlayer *movie = player())
        movie->setLoops(loop);
}

bool TLMovieTransport::playSelectionOnly() const
{
    const platform::MoviePlayer *movie = player();
    return movie && movie->playsSelectionOnly();
}

void TLMovieTransport::setPlaySelectionOnly(bool only)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    movie->setPlaysSelectionOnly(only);
    Q_EMIT changed({QStringLiteral("playSelectionOnly")});
}

bool TLMovieTransport::muted() const
{
    const platform::MoviePlayer *movie = player();
    return movie && movie->isMuted();
}

void TLMovieTransport::setMuted(bool muted)
{
    if (platform::MoviePlayer *movie = player())
        movie->setMuted(muted);
}

void TLMovieTransport::toggleMute()
{
    setMuted(!muted());
    // setMuted() sends no signal of this object, so the image's name is announced here.
    Q_EMIT changed({QStringLiteral("volumeButtonImage")});
}

float TLMovieTransport::volume() const
{
    const platform::MoviePlayer *movie = player();
    return movie ? float(movie->volume()) : 0.0f;
}

void TLMovieTransport::setVolume(float volume)
{
    if (platform::MoviePlayer *movie = player())
        movie->setVolume(double(volume));
}

void TLMovieTransport::increaseVolume()
{
    // Near the top the step is cut short: 2.9 goes to 3, not 3.15.
    setVolume(std::min(maximumVolume, volume() + volumeStep));
}

void TLMovieTransport::decreaseVolume()
{
    setVolume(std::max(0.0f, volume() - volumeStep));
}

QString TLMovieTransport::volumeButtonImage() const
{
    // The order of the tests decides: a movie without sound shows the empty image even when muted,
    // and a muted one shows the muted image whatever its level.
    if (!hasAudio())
        return QStringLiteral("Volume0Template");
    if (muted())
        return QStringLiteral("VolumeMutedTemplate");
    // Each whole number opens the next image: 0.99 gives Volume1Template, 1 gives Volume2Template,
    // and 2 and above give Volume3Template.
    const float level = volume();
    if (level == 0.0f)
        return QStringLiteral("Volume0Template");
    if (level < 1.0f)
        return QStringLiteral("Volume1Template");
    if (level < 2.0f)
        return QStringLiteral("Volume2Template");
    return QStringLiteral("Volume3Template");
}

// MARK: Playing and the rate

bool TLMovieTransport::playing() const
{
    const platform::MoviePlayer *movie = player();
    // Any rate but 0 counts, so a scan is playing too, backward as well as forward.
    return movie && movie->rate() != 0;
}

void TLMovieTransport::play(bool play)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    if (play) {
        // The movie plays also when there is no application object to put off the sleep.
        if (TLApplication *app = TLApplication::sharedApplication())
            app->delaySleep();
        // The player plays at the preferred rate it was given, whoever asks it to play.
        movie->play();
    } else {
        movie->pause();
    }
}

float TLMovieTransport::preferredRate() const
{
    // The 0 is only the answer without a movie; the chosen rate is kept and goes to the next
    // player through adoptPlayer().
    return player() ? m_preferredRate : 0.0f;
}

void TLMovieTransport::setPreferredRate(float rate)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    // NaN is caught first because its comparisons are all false, so a clamp can't bring it into
    // range. A rate of 0 or below becomes 0.125, and 20 becomes 8.
    m_preferredRate = std::isnan(rate) ? maximumRate : std::clamp(rate, minimumRate, maximumRate);
    movie->setPreferredRate(double(m_preferredRate));
    Q_EMIT changed({QStringLiteral("preferredRate")});
}

float TLMovieTransport::steppedPreferredRate(int direction) const
{
    const float rate = m_preferredRate;
    if (direction > 0) {
        // The first higher rung is the nearest only because the ladder is in rising order. If 1
        // and 1.5 are neighbours on it, 1.2 goes up to 1.5 and down to 1.
        const auto up = std::find_if(TLPlaybackRateLadder.begin(), TLPlaybackRateLadder.end(),
                                     [rate](const TLPlaybackRate &step) { return step.rate > rate; });
        return up == TLPlaybackRateLadder.end() ? rate : up->rate;
    }
    if (direction < 0) {
        // Walked from the top, so that the first lower rung met is the nearest one.
        const auto down = std::find_if(TLPlaybackRateLadder.rbegin(), TLPlaybackRateLadder.rend(),
                                       [rate](const TLPlaybackRate &step) { return step.rate < rate; });
        return down == TLPlaybackRateLadder.rend() ? rate : down->rate;
    }
    return rate;
}

void TLMovieTransport::adoptPlayer()
{
    // A window that takes a new or reopened movie plays it at the rate it shows.
    if (platform::MoviePlayer *movie = player())
        movie->setPreferredRate(double(m_preferredRate));
    // Noted also without a player, so later changes are measured from this call on.
    m_adoptedRate = m_preferredRate;
}

bool TLMovieTransport::rateChangedSinceAdopted() const
{
    return !m_scanning && !(m_preferredRate == m_adoptedRate);
}

// MARK: Skipping and scanning

MediaTime TLMovieTransport::skippedTime(const MediaTime &t, const MediaTime &d, int seconds)
{
    MediaTime from = t;
    if (from.timeScale == 0)
        from.timeScale = MediaTime::defaultScale;
    // With t and d both at scale 600, 10 seconds on from 300 is 6300, cut to 6000 in a movie of
    // that length; 10 seconds back is -5700 and becomes 0. The seconds are widened before
    // multiplying, so a large scale doesn't overflow an int.
    qint64 value = qint64(seconds) * from.timeScale + from.value;
    value = std::max<qint64>(value, 0);
    value = std::min(value, d.value);
    return MediaTime{value, from.timeScale, from.flags};
}

void TLMovieTransport::skip(int seconds)
{
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    movie->setCurrentTime(skippedTime(movie->currentTime(), movie->duration(), seconds));
}

void TLMovieTransport::goToStart()
{
    if (platform::MoviePlayer *movie = player())
        movie->goToBeginning();
}

void TLMovieTransport::goToEnd()
{
    if (platform::MoviePlayer *movie = player())
        movie->goToEnd();
}

void TLMovieTransport::startScan(double direction)
{
    platform::MoviePlayer *movie = player();
    // A held button or key asks again and again; the scan under way goes on as it is.
    if (m_scanning || !movie)
        return;
    // Has to be read before the scan sets its own rate, or every scan would seem to have begun
    // from a playing movie.
    m_scanStatePlaying = movie->rate() != 0;
    // The direction is a factor: at a preferred rate of 1.5, -1 gives -3. The result may pass
    // maximumRate, as 8 gives 16.
    movie->setRate(direction * 2.0 * std::fabs(double(m_preferredRate)));
    m_scanning = true;
}

void TLMovieTransport::stopScanning()
{
    if (!m_scanning)
        return;
    // Cleared before the player is asked for, so a scan ends also when the window has lost its
    // movie meanwhile.
    m_scanning = false;
    platform::MoviePlayer *movie = player();
    if (!movie)
        return;
    // This is all a movie paused before the scan needs; one that was playing gets the preferred
    // rate next, including a change made during the scan.
    movie->setRate(0);
    if (m_scanStatePlaying)
        movie->setRate(double(m_preferredRate));
}
