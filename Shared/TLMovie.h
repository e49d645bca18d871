#pragma once

#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Time/MediaTime.h"

#include <QImage>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace platform {
class MovieFrameReader;
}

// What the movie window, movie thumbnails, contact sheets and the metadata display ask of a
// movie: its tracks as records, frame rate, representative frame, main tracks and their
// one-line summaries, one merged metadata dictionary and its display size. Nothing here
// raises or logs; a null asset gives empty answers.
class TLMovie
{
public:
    TLMovie() = delete;

    // Media types of tracks, as MovieTrack::mediaType names them.
    static const QString videoType;  // "vide"
    static const QString mpegType;   // "MPEG"
    static const QString muxedType;  // "muxx"
    static const QString soundType;  // "soun"
    static const QString musicType;  // "musi"
    static const QString subtitleType; // "sbtl"
    static const QString textType;     // "text"

    // Keys of track records.
    static const QString trackTypeKey;             // "type"
    static const QString trackSummaryKey;          // "summary"
    static const QString trackPrimarySortKey;      // "primarySortKey"
    static const QString trackSecondarySortKey;    // "secondarySortKey"

    // Keys of the merged metadata. They are stored in browser items and read back by the
    // metadata display, so they never change and are never translated.
    static const QString tracksKey;    // "Tracks"
    static const QString fpsKey;       // "FPS"
    static const QString lengthKey;    // "Length"
    static const QString albumKey;          // "com.apple.quicktime.album"
    static const QString artistKey;         // "com.apple.quicktime.artist"
    static const QString authorKey;         // "com.apple.quicktime.author"
    static const QString copyrightKey;      // "com.apple.quicktime.copyright"
    static const QString creationDateKey;   // "com.apple.quicktime.creationdate"
    static const QString descriptionKey;    // "com.apple.quicktime.description"
    static const QString displayNameKey;    // "com.apple.quicktime.displayname"
    static const QString locationISO6709Key; // "com.apple.quicktime.location.ISO6709"
    static const QString makeKey;           // "com.apple.quicktime.make"
    static const QString modelKey;          // "com.apple.quicktime.model"
    static const QString softwareKey;       // "com.apple.quicktime.software"

    // Each canonical key with the keys whose values are merged into it, in order.
    static const std::vector<std::pair<QString, QStringList>> &metadataAliases();

    // Records of the video, MPEG, muxed, sound, music, subtitle and text tracks that have a
    // summary (their format summary, else their name), with the track's language and name
    // after the format's name, so that tracks of the same format tell apart: video first,
    // then MPEG, muxed, sound, music, subtitles and text, each kind in track order.
    static QVariantList AVTracks(const platform::MovieAsset &movie);
    // Frames per second of the first video track that knows its length, to two decimals;
    // 0 without one.
    static double FPS(const platform::MovieAsset &movie);
    // Units of the movie's time scale per frame (the scale itself without a frame rate).
    static qint32 frameLength(const platform::MovieAsset &movie);
    // The poster time, or, when that is 0, the earlier of 20 seconds and a tenth of the length.
    static platform::MediaTime interestingFrameImageTime(const platform::MovieAsset &movie);
    // The frame at interestingFrameImageTime() at the size (the display size when 0 by 0),
    // else the first frame.
    static platform::Bitmap interestingFrameImage(const platform::MovieAsset &movie, platform::Size size = {});
    // The same through a reader of that movie (one that decodes on fewer threads, say).
    static QImage interestingFrameImage(platform::MovieFrameReader &reader, const platform::MovieAsset &movie,
                                        platform::Size size);

    static std::optional<platform::MovieTrack> mainAudioTrack(const platform::MovieAsset &movie);
    static std::optional<platform::MovieTrack> mainMPEGTrack(const platform::MovieAsset &movie);
    static std::optional<platform::MovieTrack> mainVideoTrack(const platform::MovieAsset &movie);
    // "AAC • Stereo • 48 kHz"; "—" when there is nothing to say.
    static QString mainAudioTrackSummary(const platform::MovieAsset &movie);
    // "H.264 • 1920 × 1080 • 29.97 FPS"; "—" when there is nothing to say.
    static QString mainVideoTrackSummary(const platform::MovieAsset &movie);

    // The movie's tags merged under their canonical keys, with "Tracks", "FPS" (when there is
    // a rate) and "Length" (when the movie has a length); empty when there is nothing.
    static QVariantMap metadata(const platform::MovieAsset &movie);
    // The largest width and height of the enabled visual tracks; 0 by 0 without any.
    static platform::Size size(const platform::MovieAsset &movie);
};

// Merges the values of the alternative keys into key: key keeps its own value when it has
// one, else takes the first alternative's value that exists; the alternatives are removed.
void NormalizeMetadata(QVariantMap *dictionary, const QString &key, const QStringList &alternatives);
