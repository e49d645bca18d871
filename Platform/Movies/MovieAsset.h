#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Movies/MovieExportSettings.h"
#include "Platform/Time/MediaTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

// One track of a movie, as probing finds it.
struct MovieTrack
{
    int id = 0; // the container's track number, else the stream's index + 1
    int streamIndex = -1; // the stream in the file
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

// One piece of an edited movie: a stretch of one of the movie's source files, at the
// movie's time scale, counted from the start of that file.
struct MovieSegment
{
    int source = 0; // index into sourcePaths()
    MediaTime start;
    MediaTime duration;

    friend bool operator==(const MovieSegment &, const MovieSegment &) = default;
};

class MovieAssetPrivate;

// A movie: one or more local movie files opened through FFmpeg and an edit list of segments
// taken from them. Opening a file gives a movie of one segment, the whole file; cutting,
// pasting, deleting and trimming change only the edit list, and the movie's description (its
// source paths and segments) stands for the movie wherever it travels (pasteboard, services).
// Tracks, chapters, metadata and sizes are those of the first source file.
//
// Only local files are opened ("file" is the only protocol), through the demuxers of real
// movie containers: playlists, concatenation lists and other formats that name further files
// or addresses are refused, and external data references of QuickTime files are not followed.
// Every call into FFmpeg has a time limit, so a hostile file cannot stall the caller.
//
// Copies share their source files and are cheap. An asset may be used from any thread, one at
// a time; copies may be used on different threads. Times are at scale 600 unless a track has
// its own.
class MovieAsset
{
public:
    static const QString errorDomain; // "tl.platform.movies"
    enum ErrorCode : qint64 {
        Unreadable = 1,
        NoVideo = 2,
        DecodeFailed = 3,
        BadDescription = 4, // a movie description that does not read back
        BadRange = 5,       // a time range outside the movie
        WriteFailed = 6,
        Cancelled = 7,      // the progress callback stopped the write, or a stop check a read
    };

    static constexpr qint64 timeScale = 600;

    MovieAsset();
    ~MovieAsset();
    MovieAsset(const MovieAsset &other);
    MovieAsset &operator=(const MovieAsset &other);
    MovieAsset(MovieAsset &&) noexcept;
    MovieAsset &operator=(MovieAsset &&) noexcept;

    // Null, with the reason in error, when the path is not an absolute path of a regular file
    // that a movie demuxer reads.
    static MovieAsset open(const QString &path, Error *error = nullptr);
    // Starts opening the file on another thread and returns: the next open() of that path
    // takes the result instead of reading the file again, unless the file changed in between
    // (its identity, size or dates). One file is held at a time, a later call replacing it; one
    // never asked for is closed when the application ends. Without an application, nothing.
    static void openAhead(const QString &path);
    // A movie of no source files and no length, to be filled by pasting.
    static MovieAsset emptyMovie();

    bool isNull() const { return !d; }
    // The first source file; empty for an empty movie.
    QString path() const;
    // The demuxer's short name ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "gif" ...).
    QString formatName() const;

    // In the container's order.
    QList<MovieTrack> tracks() const;
    // The movie's chapters on its timeline. An unedited movie has its file's, in the file's
    // order and times; an edited one has the first file's chapters where the edit list shows
    // their places (a chapter whose place was cut away goes), or those given to setChapters(),
    // in the order of their times, each lasting until the next one or the movie's end.
    QList<MovieChapter> chapters() const;
    // Gives the movie this chapter list (titles and starts), written with the movie when it is
    // saved; each chapter keeps its place in the picture through later edits. False with
    // BadRange, and nothing changed, when a start lies outside the movie (its end included).
    [[nodiscard]] bool setChapters(const QList<MovieChapter> &chapters, Error *error = nullptr);
    // Whether the movie has a chapter list of its own from setChapters().
    bool hasOwnChapters() const;
    // The container's tags under QuickTime's names: the user-data keys ("©nam", "©ART",
    // "©day", "©too" ...) for FFmpeg's generic names, full keys ("com.apple.quicktime.make")
    // as they stand; texts only.
    QVariantMap metadata() const;

    // The length of the edit list.
    bool hasDuration() const;
    MediaTime duration() const;
    // The movie's poster time: 0 at the movie's scale; all zero for files without a duration.
    MediaTime posterTime() const;
    bool hasVideo() const;

    // The frame shown at the time (the last one before it when it falls past the end),
    // upright, scaled to size (the natural size when size is 0 by 0). Null, with the reason in
    // error, when there is no video or nothing decodes. Each call seeks on its own: a series
    // of frames reads faster through a MovieFrameReader.
    Bitmap frameImage(const MediaTime &time, Size size, Error *error = nullptr) const;

    // The edit list.
    QStringList sourcePaths() const;
    QList<MovieSegment> segments() const;
    // Whether the edit list is the whole of its one file, unedited.
    bool isWholeFile() const;

    // The selection, within the movie: a range whose end comes before its start is taken the
    // right way round, and a range reaching outside the movie is cut to it.
    MediaTimeRange selection() const;
    void setSelection(const MediaTimeRange &range);

    // A new movie of the stretch of this one (cut to the movie's length), sharing its source
    // files; null with BadRange when the range starts outside the movie or runs backwards.
    MovieAsset segmentInRange(const MediaTimeRange &range, Error *error = nullptr) const;
    // Puts the stretch of other at the time (0 to the duration), moving what follows later.
    [[nodiscard]] bool insertSegment(const MovieAsset &other, const MediaTimeRange &range, const MediaTime &at,
                       Error *error = nullptr);
    [[nodiscard]] bool deleteSegment(const MediaTimeRange &range, Error *error = nullptr);
    // Replaces this movie's selection with other's selection.
    [[nodiscard]] bool replaceSelection(const MovieAsset &other, Error *error = nullptr);
    // Keeps only the stretch.
    [[nodiscard]] bool trimToRange(const MediaTimeRange &range, Error *error = nullptr);

    // The movie's description: its source paths and segments as a binary property list.
    QByteArray description() const;
    // Null with BadDescription (or the reason a source did not open) unless the data is a
    // description whose sources open and whose segments lie inside them.
    static MovieAsset fromDescription(const QByteArray &data, Error *error = nullptr);

    // Movies are never updated in place: saving writes a new file.
    bool canBeSavedInPlace() const { return false; }

    enum class WriteMethod { CopyStreams, Reencode };
    // CopyStreams when every segment starts and ends on a key frame of its file (or at its end)
    // and all source files share their codec parameters; otherwise Reencode (H.264 and AAC).
    WriteMethod writeMethod() const;
    // Called with the fraction done, 0 to 1; answering false stops the write.
    using Progress = std::function<bool(double fraction)>;
    // Writes the movie as a self-contained file at the path (QuickTime for ".mov", Matroska
    // for ".mkv", MPEG-4 otherwise) through a temporary file renamed over it: a failed or stopped write leaves
    // whatever was at the path. Every picture, sound and subtitle track keeps its language and
    // name, and the first file's tags (title, artist ...) go with it; a track the container
    // cannot hold fails the write (WriteFailed, saying which) before anything is written.
    [[nodiscard]] bool writeToFile(const QString &path, const Progress &progress = {}, Error *error = nullptr) const;
    // Writes the movie encoded again with the settings as an MPEG-4 file at the path, the
    // same way: nothing is left behind when the export fails or is stopped (Cancelled).
    [[nodiscard]] bool exportToFile(const QString &path, const MovieExportSettings &settings, const Progress &progress = {},
                      Error *error = nullptr) const;

private:
    static MovieAsset openFile(const QString &path, Error *error);

    friend class MovieFrameReader;
    // The first file's chapters as its container lists them.
    QList<MovieChapter> fileChapters() const;

    std::unique_ptr<MovieAssetPrivate> d;
};

} // namespace platform
