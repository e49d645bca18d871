#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Time/MediaTime.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {

// One track of a movie, as probing finds it.
struct MovieTrack
{
    int id = 0; // the container's track number, else the stream's index + 1
    // "vide", "soun", "text", "sbtl", "tmcd" or "data" (what else a file carries).
    QString mediaType;
    // One line on the format: "H.264, 1920 × 1080" or "AAC, Stereo, 48 kHz"; empty when the
    // codec is unknown.
    QString formatSummary;
    QString displayName; // the track's own title, else empty
    // The classic QuickTime language code of the track's language (0 English, 1 French ...),
    // -1 when the file names none or one outside that list.
    int languageCode = -1;
    bool enabled = true;
    // Pixel size as shown: the display matrix's quarter turns applied. 0 by 0 for non-visual
    // tracks.
    Size naturalSize;
    qint64 sampleCount = 0;   // frames of a video track as the container counts them; 0 unknown
    MediaTime mediaDuration;  // length of the track's media at its own scale; value 0 unknown
    double averageFrameRate = 0; // what the container declares, for files that count no frames

    bool isVisual() const { return mediaType == QLatin1String("vide"); }
};

struct MovieChapter
{
    QString title;
    MediaTime start;
    MediaTime duration;
};

class MovieAssetPrivate;

// A local movie file opened through FFmpeg for probing: its tracks, chapters, metadata,
// duration and size, and single frames scaled to a size.
//
// Only local files are opened ("file" is the only protocol), through the demuxers of real
// movie containers: playlists, concatenation lists and other formats that name further files
// or addresses are refused, and external data references of QuickTime files are not followed.
// Every call into FFmpeg has a time limit, so a hostile file cannot stall the caller.
//
// An asset may be used from any thread, one at a time. Times are at scale 600 unless a track
// has its own.
class MovieAsset
{
public:
    static const QString errorDomain; // "tl.platform.movies"
    enum ErrorCode : qint64 { Unreadable = 1, NoVideo = 2, DecodeFailed = 3 };

    static constexpr qint64 timeScale = 600;

    MovieAsset();
    ~MovieAsset();
    MovieAsset(MovieAsset &&) noexcept;
    MovieAsset &operator=(MovieAsset &&) noexcept;

    // Null, with the reason in error, when the path is not an absolute path of a regular file
    // that a movie demuxer reads.
    static MovieAsset open(const QString &path, Error *error = nullptr);

    bool isNull() const { return !d; }
    QString path() const;
    // The demuxer's short name ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "gif" ...).
    QString formatName() const;

    // In the container's order.
    QList<MovieTrack> tracks() const;
    QList<MovieChapter> chapters() const;
    // The container's tags under QuickTime's names: the user-data keys ("©nam", "©ART",
    // "©day", "©too" ...) for FFmpeg's generic names, full keys ("com.apple.quicktime.make")
    // as they stand; texts only.
    QVariantMap metadata() const;

    bool hasDuration() const;
    MediaTime duration() const;
    // The movie's poster time: 0 at the movie's scale; all zero for files without a duration.
    MediaTime posterTime() const;
    bool hasVideo() const;

    // The frame shown at the time (the last one before it when it falls past the end),
    // upright, scaled to size (the natural size when size is 0 by 0). Null, with the reason in
    // error, when there is no video or nothing decodes.
    Bitmap frameImage(const MediaTime &time, Size size, Error *error = nullptr) const;

private:
    std::unique_ptr<MovieAssetPrivate> d;
};

} // namespace platform
