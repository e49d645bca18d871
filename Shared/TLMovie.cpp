/*
 * Works out what is shown about a movie from its asset's track list, tags and duration. The
 * functions keep no state beyond constant tables, so each call walks the tracks again. Track kinds
 * are matched by their media type string, and the first match in track order is the main track of
 * its kind. FPS() feeds frameLength(), the video summary and metadata(), while size() feeds the
 * video summary. metadata() copies the tags, folds alias keys together with NormalizeMetadata()
 * and then adds the computed entries.
 */
#include "Shared/TLMovie.h"

#include "Platform/Movies/MovieFrameReader.h"

#include "Shared/TLString.h"
#include "Shared/TLTrack.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>

using platform::MediaTime;
using platform::MovieAsset;
using platform::MovieTrack;
using platform::Size;

// Compared with MovieTrack::mediaType by plain equality, so case counts: "mpeg" would not match
// "MPEG".
const QString TLMovie::videoType = QStringLiteral("vide");
const QString TLMovie::mpegType = QStringLiteral("MPEG");
const QString TLMovie::muxedType = QStringLiteral("muxx");
const QString TLMovie::soundType = QStringLiteral("soun");
const QString TLMovie::musicType = QStringLiteral("musi");
const QString TLMovie::subtitleType = QStringLiteral("sbtl");
const QString TLMovie::textType = QStringLiteral("text");

// The two sort keys hold integers that AVTracks() compares as a pair; the other two hold strings.
const QString TLMovie::trackTypeKey = QStringLiteral("type");
const QString TLMovie::trackSummaryKey = QStringLiteral("summary");
const QString TLMovie::trackPrimarySortKey = QStringLiteral("primarySortKey");
const QString TLMovie::trackSecondarySortKey = QStringLiteral("secondarySortKey");

// In the merged dictionary the rate and the length are formatted text, not numbers; the tracks
// entry is a list of records.
const QString TLMovie::tracksKey = QStringLiteral("Tracks");
const QString TLMovie::fpsKey = QStringLiteral("FPS");
const QString TLMovie::lengthKey = QStringLiteral("Length");
const QString TLMovie::albumKey = QStringLiteral("com.apple.quicktime.album");
const QString TLMovie::artistKey = QStringLiteral("com.apple.quicktime.artist");
const QString TLMovie::authorKey = QStringLiteral("com.apple.quicktime.author");
const QString TLMovie::copyrightKey = QStringLiteral("com.apple.quicktime.copyright");
const QString TLMovie::creationDateKey = QStringLiteral("com.apple.quicktime.creationdate");
const QString TLMovie::descriptionKey = QStringLiteral("com.apple.quicktime.description");
const QString TLMovie::displayNameKey = QStringLiteral("com.apple.quicktime.displayname");
const QString TLMovie::locationISO6709Key = QStringLiteral("com.apple.quicktime.location.ISO6709");
const QString TLMovie::makeKey = QStringLiteral("com.apple.quicktime.make");
const QString TLMovie::modelKey = QStringLiteral("com.apple.quicktime.model");
const QString TLMovie::softwareKey = QStringLiteral("com.apple.quicktime.software");

namespace {

// The kinds of tracks that are listed, in the order they are listed.
const QStringList &listedTypes()
{
    // A type's position in this list is the primary sort key of its records, so reordering the
    // list reorders the track listing, and a type missing here is not listed at all. The strings
    // are copied at the first call, which must come after the constants above are initialised.
    static const QStringList types{TLMovie::videoType, TLMovie::mpegType, TLMovie::muxedType, TLMovie::soundType,
                                   TLMovie::musicType, TLMovie::subtitleType, TLMovie::textType};
    return types;
}

std::optional<MovieTrack> firstTrackOfType(const MovieAsset &movie, const QString &type)
{
    // Track order decides between several tracks of one type; whether a track is enabled is not
    // looked at.
    for (const MovieTrack &track : movie.tracks()) {
        if (track.mediaType == type)
            return track;
    }
    return std::nullopt;
}

QString formatNumber(double value)
{
    // %g keeps six significant digits and drops trailing zeros: 25.0 gives "25" and 29.97 stays
    // "29.97".
    return QString::asprintf("%g", value);
}

QString bullets(const QString &text)
{
    // Summaries are put together with ", " between their parts and turned into bullets here as the
    // last step. replace() works in place, hence the copy of the constant argument.
    return text.isEmpty() ? QStringLiteral("\u2014") : QString(text).replace(QStringLiteral(", "), QStringLiteral(" \u2022 "));
}

QString fpsWord()
{
    return QCoreApplication::translate("TLMovie", "FPS");
}

} // namespace

const std::vector<std::pair<QString, QStringList>> &TLMovie::metadataAliases()
{
    // Order matters within an entry, because the first alternative present wins. For software,
    // "©too" counts only when the three names before it are absent, so a new alias goes where its
    // rank belongs.
    static const std::vector<std::pair<QString, QStringList>> aliases{
        {albumKey, {QStringLiteral("@alb"), QStringLiteral("\u00A9alb")}},
        {artistKey, {QStringLiteral("@ART"), QStringLiteral("\u00A9ART")}},
        {authorKey, {QStringLiteral("@aut"), QStringLiteral("\u00A9aut")}},
        {copyrightKey, {QStringLiteral("@cpy"), QStringLiteral("\u00A9cpy")}},
        {creationDateKey, {QStringLiteral("@day"), QStringLiteral("\u00A9day")}},
        {descriptionKey, {QStringLiteral("@des"), QStringLiteral("\u00A9des")}},
        {displayNameKey, {QStringLiteral("@nam"), QStringLiteral("\u00A9nam")}},
        {locationISO6709Key, {QStringLiteral("@xyz"), QStringLiteral("\u00A9xyz")}},
        {makeKey, {QStringLiteral("@mak"), QStringLiteral("\u00A9mak")}},
        {modelKey, {QStringLiteral("@mod"), QStringLiteral("\u00A9mod")}},
        {softwareKey, {QStringLiteral("@swr"), QStringLiteral("\u00A9swr"), QStringLiteral("com.apple.iTunes.encodingTool"),
                       QStringLiteral("\u00A9too")}},
    };
    return aliases;
}

QVariantList TLMovie::AVTracks(const MovieAsset &movie)
{
    QVariantList records;
    qint64 accepted = 0;
    for (const MovieTrack &track : movie.tracks()) {
        const qsizetype place = listedTypes().indexOf(track.mediaType);
        if (place < 0)
            continue;
        // split() gives one empty piece for an empty string, so first() is valid even for a track
        // with neither summary nor name; such a track is then skipped.
        QStringList parts = (!track.formatSummary.isEmpty() ? track.formatSummary : track.displayName).split(QStringLiteral(", "));
        if (parts.first().isEmpty())
            continue;
        // What tells tracks of one format apart comes right after the format's name, where a
        // line cut short still shows it.
        QStringList identity;
        if (const QString language = TLTrack::language(track); !language.isEmpty())
            identity.append(language);
        // Without a format summary the name is already the first part, so it is not added a second
        // time.
        if (!track.formatSummary.isEmpty() && !track.displayName.isEmpty())
            identity.append(track.displayName);
        // "AAC, Stereo" with language "English" and name "Commentary" becomes "AAC, English,
        // Commentary, Stereo".
        for (qsizetype i = 0; i < identity.size(); ++i)
            parts.insert(1 + i, identity.at(i));
        const QString summary = parts.join(QStringLiteral(", "));
        // The secondary key counts accepted tracks only, so it rises without gaps in track order.
        records.append(QVariantMap{{trackTypeKey, track.mediaType},
                                   {trackSummaryKey, summary},
                                   {trackPrimarySortKey, qint64(place)},
                                   {trackSecondarySortKey, accepted++}});
    }
    // A sound track listed before a video track has the keys (3, 0) against (0, 1), so the video
    // track moves ahead of it.
    std::stable_sort(records.begin(), records.end(), [](const QVariant &a, const QVariant &b) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        const auto key = [](const QVariantMap &record) {
            return std::pair(record.value(trackPrimarySortKey).toLongLong(), record.value(trackSecondarySortKey).toLongLong());
        };
        return key(left) < key(right);
    });
    return records;
}

double TLMovie::FPS(const MovieAsset &movie)
{
    // The declared average rate is used only for a track with a sample count of 0. Otherwise 2997
    // samples over 3000000 units at scale 30000 give 100 × 2997 × 30000 / 3000000 = 2997, which is
    // 29.97 after the division by 100. Working in doubles keeps the products from overflowing as
    // integers.
    for (const MovieTrack &track : movie.tracks()) {
        if (track.mediaType != videoType)
            continue;
        // Containers that count no frames (Matroska, WebM) declare a rate instead.
        if (track.sampleCount > 0 && track.mediaDuration.value != 0 && track.mediaDuration.timeScale != 0)
            return std::round(100.0 * double(track.sampleCount) * double(track.mediaDuration.timeScale) / double(track.mediaDuration.value)) / 100.0;
        if (track.sampleCount == 0 && track.averageFrameRate > 0)
            return std::round(100.0 * track.averageFrameRate) / 100.0;
    }
    return 0;
}

qint32 TLMovie::frameLength(const MovieAsset &movie)
{
    // The result is cut to a whole number: scale 600 at 29.97 frames per second is 20.02 units, so
    // 20. The divisor 1 avoids dividing by a rate of 0.
    const double fps = FPS(movie);
    return qint32(double(movie.duration().timeScale) / (fps != 0 ? fps : 1.0));
}

MediaTime TLMovie::interestingFrameImageTime(const MovieAsset &movie)
{
    MediaTime time = movie.posterTime();
    // A value of 0 counts as no poster time. At scale 600, a movie of 60 seconds has 36000 units;
    // 20 seconds are 12000 and a tenth of the length is 3600, so the time becomes 6 seconds.
    if (time.value == 0)
        time.value = std::min(20 * time.timeScale, movie.duration().value / 10);
    return time;
}

platform::Bitmap TLMovie::interestingFrameImage(const MovieAsset &movie, Size size)
{
    // This reader lives for one call only; a caller that already has one for the movie can use the
    // other overload.
    platform::MovieFrameReader reader(movie);
    return platform::Bitmap::fromImage(interestingFrameImage(reader, movie, size));
}

QImage TLMovie::interestingFrameImage(platform::MovieFrameReader &reader, const MovieAsset &movie, Size size)
{
    // A null image means that no frame came back for that time, so time 0 is tried. If that gives
    // nothing either, the caller gets the null image.
    const QImage frame = reader.frameImage(interestingFrameImageTime(movie), size);
    return frame.isNull() ? reader.frameImage(MediaTime{0, MovieAsset::timeScale, 0}, size) : frame;
}

std::optional<MovieTrack> TLMovie::mainAudioTrack(const MovieAsset &movie)
{
    return firstTrackOfType(movie, soundType);
}

std::optional<MovieTrack> TLMovie::mainMPEGTrack(const MovieAsset &movie)
{
    return firstTrackOfType(movie, mpegType);
}

std::optional<MovieTrack> TLMovie::mainVideoTrack(const MovieAsset &movie)
{
    return firstTrackOfType(movie, videoType);
}

QString TLMovie::mainAudioTrackSummary(const MovieAsset &movie)
{
    QString text;
    // An MPEG track decides the text on its own, even when a separate sound track has a format
    // summary.
    if (mainMPEGTrack(movie))
        text = QCoreApplication::translate("TLMovie", "MPEG-1");
    else if (const std::optional<MovieTrack> track = mainAudioTrack(movie))
        text = track->formatSummary;
    text.replace(QStringLiteral("Windows Media Audio"), QStringLiteral("WMA"));
    return bullets(text);
}

QString TLMovie::mainVideoTrackSummary(const MovieAsset &movie)
{
    QString text;
    if (mainMPEGTrack(movie))
        text = QCoreApplication::translate("TLMovie", "MPEG-1");
    else if (const std::optional<MovieTrack> track = mainVideoTrack(movie))
        text = track->formatSummary;
    text.replace(QStringLiteral("Windows Media Video"), QStringLiteral("WMV"));
    // The dimensions are added only when the text does not contain the width yet: "H.264" at 1920
    // by 1080 becomes "H.264, 1920 × 1080", while a format summary that already says so stays as
    // it is.
    const Size shown = size(movie);
    const QString dimensions = QStringLiteral("%1 \u00D7 %2").arg(formatNumber(shown.width), formatNumber(shown.height));
    if (text.isEmpty() && (shown.width != 0 || shown.height != 0))
        text = dimensions;
    else if (!text.isEmpty() && !text.contains(formatNumber(shown.width)))
        text += QStringLiteral(", ") + dimensions;
    if (const double fps = FPS(movie); fps != 0)
        text += QStringLiteral(", %1 %2").arg(formatNumber(fps), fpsWord());
    return bullets(text);
}

QVariantMap TLMovie::metadata(const MovieAsset &movie)
{
    QVariantMap result;
    if (movie.isNull())
        return result;
    QStringList aliased;
    // Canonical and alias names together; only values under these keys are tried as dates below.
    for (const auto &[key, alternatives] : metadataAliases())
        aliased << key << alternatives;
    const QVariantMap tags = movie.metadata();
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        QVariant value = it.value();
        if (aliased.contains(it.key())) {
            // Text that parses as an ISO date is stored as a date in UTC, so 12:00 at offset
            // +02:00 becomes 10:00. Other text is kept as it came.
            const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
            if (date.isValid())
                value = date.toUTC();
        }
        if (value.isValid())
            result.insert(it.key(), value);
    }
    // Needs the complete dictionary, since a canonical key's own value has to be seen before an
    // alias may fill in for it.
    for (const auto &[key, alternatives] : metadataAliases())
        NormalizeMetadata(&result, key, alternatives);
    // Added after the tags, so a computed entry replaces a tag of the same name. The track list is
    // inserted even when it is empty.
    result.insert(tracksKey, AVTracks(movie));
    if (const double fps = FPS(movie); fps != 0)
        result.insert(fpsKey, formatNumber(fps));
    if (movie.hasDuration())
        result.insert(lengthKey, TLString::stringWithAbbreviatedMovieTime(movie.duration(), 0));
    return result;
}

Size TLMovie::size(const MovieAsset &movie)
{
    // Width and height are maximised separately, so the result may be a size that no single track
    // has: 1920 × 800 and 1280 × 1080 give 1920 × 1080.
    Size result{0, 0};
    for (const MovieTrack &track : movie.tracks()) {
        if (track.isVisual() && track.enabled) {
            result.width = std::max(result.width, track.naturalSize.width);
            result.height = std::max(result.height, track.naturalSize.height);
        }
    }
    return result;
}

void NormalizeMetadata(QVariantMap *dictionary, const QString &key, const QStringList &alternatives)
{
    if (!dictionary || key.isEmpty() || alternatives.isEmpty())
        return;
    // Copied before anything is erased, so the key keeps its value even if it is listed among its
    // own alternatives.
    const QVariant own = dictionary->value(key);
    QVariant first;
    for (const QString &alternative : alternatives) {
        const auto found = dictionary->find(alternative);
        if (found == dictionary->end())
            continue;
        // The value has to be taken before erase() invalidates the iterator. The loop runs on
        // after the first hit so that the remaining aliases are removed too.
        if (!first.isValid())
            first = found.value();
        dictionary->erase(found);
    }
    const QVariant value = own.isValid() ? own : first;
    if (value.isValid())
        dictionary->insert(key, value);
}
