#pragma once

// The insides of MovieAsset, shared with the movie's frame reader; not for other users.

#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieAsset.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// One opened source file, shared by the movies whose edit lists use it; its mutex keeps
// FFmpeg calls on it one at a time.
struct MovieSource
{
    QString path;
    FFmpegInput input;
    std::mutex mutex;
    QList<MovieTrack> tracks;
    std::vector<int> trackStreams; // stream index of each track
    MediaTime duration{0, MovieAsset::timeScale, 0};
    bool hasDuration = false;
    // The frame reader that moved the demuxer last (0 none): a reader goes on reading from
    // where it stopped only while this is still its own number.
    quint64 positionOwner = 0;
};

// A time of the edit list as a time in one of its source files.
struct MovieSourceTime
{
    MovieSource *source = nullptr;
    int sourceIndex = -1;
    MediaTime time;
};

class MovieAssetPrivate
{
public:
    std::vector<std::shared_ptr<MovieSource>> sources;
    QList<MovieSegment> segments;
    MediaTimeRange selection{MediaTime{0, MovieAsset::timeScale, 0}, MediaTime{0, MovieAsset::timeScale, 0}};
    // A chapter list given to the movie, each chapter held at its place in a source file so
    // that it moves with the edits around it; none while the movie shows its first file's own.
    struct AnchoredChapter
    {
        int source = 0;
        MediaTime time; // in the source file
        QString title;
    };
    std::optional<QList<AnchoredChapter>> chapters;

    MovieSource *first() const { return sources.empty() ? nullptr : sources.front().get(); }
    AVFormatContext *format() const { return first() ? first()->input.context() : nullptr; }

    // The file and the time in it that show at the movie's time: times before the start show
    // the start, times at or past the end the end of the last segment. A movie without
    // segments answers its first file at the time as it is.
    MovieSourceTime locate(const MediaTime &time) const;

    // An error of the movies' domain, naming the file when path is not empty.
    static Error makeError(MovieAsset::ErrorCode code, const QString &message, const QString &path);
    // Whether a QuickTime handler's name is the one its writer gives every track of a kind
    // ("SoundHandler", "Core Media Video" ...) rather than the track's own name.
    static bool isGenericHandlerName(const QString &name);
};

} // namespace platform
