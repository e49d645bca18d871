/*
 * Models a movie as an edit list: segments played one after another, each naming a source file by
 * index and a stretch of it. Opening a file probes it through FFmpegInput, notes its tracks and
 * makes one segment of its whole length; edits then rebuild only the list. Segment arithmetic
 * works on bare values, so times are first brought to MovieAsset::timeScale. Chapters are anchored
 * to places in the source files and mapped through the list when asked for, so they follow the
 * edits. A file may be opened ahead on another thread, and open() takes that result over if the
 * file is unchanged.
 */
#include "Platform/Movies/MovieAsset.h"

#include "Platform/Files/FileFacts.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieAssetPrivate.h"
#include "Platform/Movies/MovieFrameReader.h"
#include "Platform/Movies/MovieWriter.h"
#include "Platform/Values/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <optional>


extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace platform {

const QString MovieAsset::errorDomain = QStringLiteral("tl.platform.movies");

namespace {

// Limits on a movie description read from outside.
constexpr qsizetype maximumDescriptionSize = 16 * 1024 * 1024;
// Each source is a file that fromDescription opens and keeps open, so this also bounds the
// descriptors one description can claim.
constexpr qsizetype maximumSources = 256;
constexpr qsizetype maximumSegments = 100000;

Error makeError(MovieAsset::ErrorCode code, const QString &message, const QString &path)
{
    return MovieAssetPrivate::makeError(code, message, path);
}

// Callers may pass a null error when they only want to know whether the call worked.
void setError(Error *error, const Error &value)
{
    if (error)
        *error = value;
}

// ISO 639-2 codes (both the bibliographic and the terminology forms) by classic QuickTime
// language code.
const std::pair<const char *, int> languageCodes[] = {
    {"eng", 0},  {"fre", 1},  {"fra", 1},  {"ger", 2},  {"deu", 2},  {"ita", 3},  {"dut", 4},  {"nld", 4},
    {"swe", 5},  {"spa", 6},  {"dan", 7},  {"por", 8},  {"nor", 9},  {"nob", 9},  {"nno", 9},  {"heb", 10},
    {"jpn", 11}, {"ara", 12}, {"fin", 13}, {"gre", 14}, {"ell", 14}, {"ice", 15}, {"isl", 15}, {"mlt", 16},
    {"tur", 17}, {"hrv", 18}, {"chi", 19}, {"zho", 19}, {"urd", 20}, {"hin", 21}, {"tha", 22}, {"kor", 23},
    {"lit", 24}, {"pol", 25}, {"hun", 26}, {"est", 27}, {"lav", 28}, {"smi", 29}, {"sme", 29}, {"fao", 30},
    {"per", 31}, {"fas", 31}, {"rus", 32}, {"fle", 34}, {"gle", 35}, {"alb", 36}, {"sqi", 36}, {"rum", 37},
    {"ron", 37}, {"cze", 38}, {"ces", 38}, {"slo", 39}, {"slk", 39}, {"slv", 40}, {"yid", 41}, {"srp", 42},
    {"mac", 43}, {"mkd", 43}, {"bul", 44}, {"ukr", 45},
};

// Answers -1 for a null code and for one that is not in the table, such as "und". The comparison
// ignores case, and both forms of a language give the same number: "fre" and "fra" are both 1.
int languageCode(const char *iso)
{
    if (!iso)
        return -1;
    for (const auto &[code, number] : languageCodes) {
        if (qstricmp(code, iso) == 0)
            return number;
    }
    return -1;
}

// FFmpeg's generic tag names and the QuickTime user-data keys they stand for.
const std::pair<const char *, const char *> tagKeys[] = {
    {"title", "\u00A9nam"},     {"artist", "\u00A9ART"},  {"album", "\u00A9alb"},    {"author", "\u00A9aut"},
    {"copyright", "\u00A9cpy"}, {"date", "\u00A9day"},    {"description", "\u00A9des"}, {"comment", "\u00A9cmt"},
    {"location", "\u00A9xyz"},  {"encoder", "\u00A9too"}, {"make", "\u00A9mak"},     {"model", "\u00A9mod"},
    {"software", "\u00A9swr"},
};

// Container bookkeeping that says nothing about the movie.
const char *const ignoredTags[] = {"major_brand", "minor_version", "compatible_brands", "handler_name", "vendor_id",
                                   "creation_time", "language", "duration"};

QString codecName(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264: return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC: return QStringLiteral("HEVC");
    case AV_CODEC_ID_MPEG4: return QStringLiteral("MPEG-4 Video");
    case AV_CODEC_ID_MPEG1VIDEO: return QStringLiteral("MPEG-1 Video");
    case AV_CODEC_ID_MPEG2VIDEO: return QStringLiteral("MPEG-2 Video");
    case AV_CODEC_ID_PRORES: return QStringLiteral("Apple ProRes");
    case AV_CODEC_ID_MJPEG: return QStringLiteral("Photo - JPEG");
    case AV_CODEC_ID_VP8: return QStringLiteral("VP8");
    case AV_CODEC_ID_VP9: return QStringLiteral("VP9");
    case AV_CODEC_ID_AV1: return QStringLiteral("AV1");
    case AV_CODEC_ID_GIF: return QStringLiteral("GIF");
    case AV_CODEC_ID_WMV1: case AV_CODEC_ID_WMV2: case AV_CODEC_ID_WMV3: return QStringLiteral("Windows Media Video");
    case AV_CODEC_ID_AAC: return QStringLiteral("AAC");
    case AV_CODEC_ID_MP3: return QStringLiteral("MP3");
    case AV_CODEC_ID_MP2: return QStringLiteral("MPEG Layer 2");
    case AV_CODEC_ID_AC3: return QStringLiteral("AC3");
    case AV_CODEC_ID_ALAC: return QStringLiteral("Apple Lossless");
    case AV_CODEC_ID_FLAC: return QStringLiteral("FLAC");
    case AV_CODEC_ID_OPUS: return QStringLiteral("Opus");
    case AV_CODEC_ID_VORBIS: return QStringLiteral("Vorbis");
    case AV_CODEC_ID_WMAV1: case AV_CODEC_ID_WMAV2: case AV_CODEC_ID_WMAPRO: return QStringLiteral("Windows Media Audio");
    case AV_CODEC_ID_PCM_S16LE: case AV_CODEC_ID_PCM_S16BE: case AV_CODEC_ID_PCM_S24LE: case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_F32LE: case AV_CODEC_ID_PCM_F32BE: return QStringLiteral("Linear PCM");
    case AV_CODEC_ID_MOV_TEXT: return QStringLiteral("Timed Text");
    case AV_CODEC_ID_SUBRIP: case AV_CODEC_ID_SRT: return QStringLiteral("SubRip");
    case AV_CODEC_ID_WEBVTT: return QStringLiteral("WebVTT");
    case AV_CODEC_ID_ASS: case AV_CODEC_ID_SSA: return QStringLiteral("SSA");
    case AV_CODEC_ID_DVD_SUBTITLE: return QStringLiteral("DVD Subtitles");
    case AV_CODEC_ID_HDMV_PGS_SUBTITLE: return QStringLiteral("PGS Subtitles");
    // Codecs without a name of their own here fall through to FFmpeg's descriptor, whose short
    // name is shown in capitals. An id FFmpeg does not know has no descriptor and gives an empty
    // string, which openFile takes to mean that there is nothing to show.
    default: break;
    }
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(id);
    return descriptor ? QString::fromUtf8(descriptor->name).toUpper() : QString();
}

QString channelsText(int channels)
{
    switch (channels) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("Stereo");
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return QStringLiteral("%1 channels").arg(channels);
    }
}

// A cover picture is reported by FFmpeg as a video stream, and only this flag tells it from a real
// picture track.
bool isCoverArt(const AVStream *stream)
{
    return stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
}

} // namespace

namespace {

// Times from callers and descriptions pass through here before their values are added or compared
// with segment values, which are bare counts at this one scale.
MediaTime atMovieScale(const MediaTime &time)
{
    return time.convertedToScale(MovieAsset::timeScale);
}

MediaTime zeroTime()
{
    return MediaTime{0, MovieAsset::timeScale, 0};
}

// Adds the bare values, which is right only while each segment's duration is at the movie's scale.
// An empty list gives 0.
qint64 totalLength(const QList<MovieSegment> &segments)
{
    qint64 total = 0;
    for (const MovieSegment &segment : segments)
        total += segment.duration.value;
    return total;
}

// Joins neighbours that continue each other in the same file, so an edit undone leaves the
// list as it was.
void mergeNeighbours(QList<MovieSegment> *segments)
{
    QList<MovieSegment> merged;
    for (const MovieSegment &segment : std::as_const(*segments)) {
        // Empty pieces are dropped first; left in, one would stand between two segments that do
        // continue each other and keep them apart.
        if (segment.duration.value <= 0)
            continue;
        if (!merged.isEmpty()) {
            MovieSegment &last = merged.last();
            // Neighbours join when the first ends exactly where the next begins in the same
            // source: start 0 length 100 followed by start 100 length 50 becomes start 0 length
            // 150. The sources are compared by index, so the indices must already be those of this
            // movie's list.
            if (last.source == segment.source && last.start.value + last.duration.value == segment.start.value) {
                last.duration.value += segment.duration.value;
                continue;
            }
        }
        merged.append(segment);
    }
    *segments = merged;
}

// The segments covering [start, start + length) of the movie, at the movie's scale.
QList<MovieSegment> slice(const QList<MovieSegment> &segments, qint64 start, qint64 length)
{
    // The offset is the movie time at which the current segment begins, and each segment is
    // intersected with the wanted stretch. With segments of 100 (from 0 in its file) and 50 (from
    // 300), slice(80, 40) gives 20 from 80 and 20 from 300. A length of 0 gives an empty list.
    QList<MovieSegment> result;
    const qint64 end = start + length;
    qint64 offset = 0;
    for (const MovieSegment &segment : segments) {
        const qint64 from = std::max(offset, start);
        const qint64 to = std::min(offset + segment.duration.value, end);
        // Skips segments that lie wholly outside the stretch or only touch its edge, so no empty
        // piece is made.
        if (from < to) {
            MovieSegment piece = segment;
            piece.start.value = segment.start.value + (from - offset);
            piece.duration.value = to - from;
            result.append(piece);
        }
        offset += segment.duration.value;
    }
    return result;
}

} // namespace

MovieAsset::MovieAsset() = default;
MovieAsset::~MovieAsset() = default;
// The edit list, chapters and selection are copied, but the sources are shared pointers: both
// movies then use the same open files. An edit to one copy does not show in the other, and a file
// stays open until the last movie holding it is gone.
MovieAsset::MovieAsset(const MovieAsset &other)
    : d(other.d ? std::make_unique<MovieAssetPrivate>(*other.d) : nullptr)
{
}
MovieAsset &MovieAsset::operator=(const MovieAsset &other)
{
    if (this != &other)
        d = other.d ? std::make_unique<MovieAssetPrivate>(*other.d) : nullptr;
    return *this;
}
MovieAsset::MovieAsset(MovieAsset &&) noexcept = default;
MovieAsset &MovieAsset::operator=(MovieAsset &&) noexcept = default;

namespace {

// A file opened on another thread, waiting for the open() it was opened for.
struct OpenedAhead
{
    QString path;
    std::optional<FileFacts> facts; // as the file was before it was read
    std::future<std::pair<MovieAsset, Error>> opened;
};

// Guards only the slot itself. Nobody waits for a file to open while holding it, or a slow file
// would block every other caller of open().
std::mutex openedAheadMutex;

// There is a single slot, so at most one movie waits here at a time.
std::unique_ptr<OpenedAhead> &openedAhead()
{
    // Not among the statics destroyed at exit: closing a movie then could call into FFmpeg's
    // functions after their libraries' handles are gone. The application's end empties it.
    static auto *const slot = new std::unique_ptr<OpenedAhead>;
    return *slot;
}

// Takes the waiting movie out if it was opened for this path; a null path takes whatever is there.
// A movie waiting for another path stays in place.
std::unique_ptr<OpenedAhead> takeOpenedAhead(const QString *path)
{
    const std::lock_guard lock(openedAheadMutex);
    std::unique_ptr<OpenedAhead> &slot = openedAhead();
    if (!slot || (path && slot->path != *path))
        return nullptr;
    // Moving out of the slot leaves it null, so of two callers asking for the same path only one
    // gets the movie and the other opens the file itself.
    return std::move(slot);
}

// Facts missing on either side count as a change, so a file that could not be examined is opened
// anew.
bool sameFile(const std::optional<FileFacts> &before, const std::optional<FileFacts> &now)
{
    return before && now && before->device == now->device && before->inode == now->inode
           && before->size == now->size && before->modificationDate == now->modificationDate
           && before->changeDate == now->changeDate;
}

} // namespace

// Starts opening the file on another thread and leaves it in the slot for a later open() of the
// same path. Failures are not reported here: the error travels with the movie through the future,
// and open() hands it on.
void MovieAsset::openAhead(const QString &path)
{
    // The slot is emptied by a routine that runs when the application object is destroyed. Without
    // such an object nothing would empty it in time, so nothing is opened ahead.
    if (!QCoreApplication::instance())
        return;
    static std::once_flag registered;
    // The movie is dropped (its open waited for) while FFmpeg is still there to close it.
    std::call_once(registered, [] { qAddPostRoutine([] { takeOpenedAhead(nullptr); }); });
    auto ahead = std::make_unique<OpenedAhead>();
    ahead->path = path;
    // Taken before the thread starts, so a change made while the file is being read also shows as
    // a difference in open() and the result is thrown away.
    ahead->facts = FileFacts::atPath(path);
    ahead->opened = std::async(std::launch::async, [path] {
        Error error;
        MovieAsset movie = openFile(path, &error);
        return std::pair{std::move(movie), error};
    });
    // Declared before the lock so that it is destroyed after the mutex is released. Dropping a
    // future from std::async waits for its thread to finish, and with the mutex held that wait
    // would stop the other users of the slot.
    std::unique_ptr<OpenedAhead> replaced;
    const std::lock_guard lock(openedAheadMutex);
    replaced = std::exchange(openedAhead(), std::move(ahead));
}

// Uses the movie opened ahead if there is one for this path, waiting for it if it is still being
// opened, and otherwise opens the file on the calling thread. The error is set only on failure.
MovieAsset MovieAsset::open(const QString &path, Error *error)
{
    if (std::unique_ptr<OpenedAhead> ahead = takeOpenedAhead(&path)) {
        auto [movie, reason] = ahead->opened.get();
        // A result is taken over only if the file still has the facts noted before it was read.
        // That holds for failures too: a file that was unreadable then and has been rewritten
        // since gets a second attempt below.
        if (sameFile(ahead->facts, FileFacts::atPath(path))) {
            if (movie.isNull())
                setError(error, reason);
            // A name from a structured binding is not moved implicitly on return, so without
            // std::move the movie would be copied.
            return std::move(movie);
        }
    }
    return openFile(path, error);
}

// Opens the file, describes its streams as tracks and wraps it in a movie of one source. Runs on
// the calling thread or on the one started by openAhead, so it touches no state of an existing
// movie.
MovieAsset MovieAsset::openFile(const QString &path, Error *error)
{
    FFmpegInput::quietLibraries();
    if (!path.startsWith(QLatin1Char('/'))) {
        setError(error, makeError(Unreadable, QStringLiteral("Only absolute paths are opened."), path));
        return {};
    }
    RegularFile file(path);
    if (!file.isOpen()) {
        setError(error, makeError(Unreadable, file.error().localizedDescription(), path));
        return {};
    }
    // Held by a shared pointer because copies, extracts and movies this one is inserted into all
    // refer to the same open file.
    auto d = std::make_shared<MovieSource>();
    d->path = path;
    QString message;
    if (!d->input.open(std::move(file), &message)) {
        // The log shows this among the failures of many files: it names its own.
        setError(error, makeError(Unreadable, QStringLiteral("“%1” could not be opened as a movie. %2").arg(QFileInfo(path).fileName(), message),
                                  path));
        return {};
    }
    AVFormatContext *context = d->input.context();
    const bool quickTime = QByteArray(context->iformat->name).startsWith("mov");
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream *stream = context->streams[index];
        const AVCodecParameters *codec = stream->codecpar;
        MovieTrack track;
        // Streams without a positive id of their own are numbered by position, counted from 1 so
        // that no id is 0.
        track.id = stream->id > 0 ? stream->id : int(index) + 1;
        track.streamIndex = int(index);
        switch (codec->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // This continue goes on with the next stream, not merely out of the switch. A skipped
            // cover picture leaves a gap between positions in the track list and FFmpeg's stream
            // numbers, which is why the stream index is kept with each track.
            if (isCoverArt(stream))
                continue;
            track.mediaType = QStringLiteral("vide");
            break;
        case AVMEDIA_TYPE_AUDIO:
            track.mediaType = QStringLiteral("soun");
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            track.mediaType = codec->codec_id == AV_CODEC_ID_MOV_TEXT ? QStringLiteral("text") : QStringLiteral("sbtl");
            break;
        default:
            // Streams that are not picture, sound or subtitles are told apart by their codec tag:
            // "tmcd" marks a timecode track, and the rest count as plain data.
            track.mediaType = codec->codec_tag == MKTAG('t', 'm', 'c', 'd') ? QStringLiteral("tmcd") : QStringLiteral("data");
            break;
        }
        const QString codecText = codecName(codec->codec_id);
        if (track.isVisual() && codec->width > 0 && codec->height > 0) {
            double width = codec->width;
            const double height = codec->height;
            // Stored pixels need not be square, so the width is stretched by the pixel aspect
            // ratio: 720 × 576 with 16:15 pixels becomes 768 × 576. A ratio that is not given has
            // a zero in it and leaves the width alone.
            if (codec->sample_aspect_ratio.num > 0 && codec->sample_aspect_ratio.den > 0)
                width = std::round(width * av_q2d(codec->sample_aspect_ratio));
            // An odd number of quarter turns swaps the sides, so the 768 × 576 picture turned once
            // is 576 × 768. The format summary below keeps the stored size, neither stretched nor
            // turned.
            track.naturalSize = FFmpegInput::quarterTurns(stream) % 2 ? Size{height, width} : Size{width, height};
            if (!codecText.isEmpty())
                track.formatSummary = QStringLiteral("%1, %2 \u00D7 %3").arg(codecText).arg(codec->width).arg(codec->height);
        } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO && !codecText.isEmpty()) {
            QStringList parts{codecText};
            if (codec->ch_layout.nb_channels > 0)
                parts.append(channelsText(codec->ch_layout.nb_channels));
            // Six significant digits without trailing zeros: 48000 shows as "48 kHz" and 44100 as
            // "44.1 kHz". The whole summary then reads like "AAC, Stereo, 48 kHz", with the parts
            // that are not known left out.
            if (codec->sample_rate > 0)
                parts.append(QStringLiteral("%1 kHz").arg(codec->sample_rate / 1000.0, 0, 'g', 6));
            track.formatSummary = parts.join(QStringLiteral(", "));
        } else {
            track.formatSummary = codecText;
        }
        if (const AVDictionaryEntry *title = av_dict_get(stream->metadata, "title", nullptr, 0))
            track.displayName = QString::fromUtf8(title->value);
        // QuickTime and MPEG-4 files name a track through its handler.
        const AVDictionaryEntry *handler = av_dict_get(stream->metadata, "handler_name", nullptr, 0);
        // The handler name is only a fallback for a missing title, and only if a person seems to
        // have chosen it; stock names that writing programs put there would label the track with
        // nothing useful.
        if (track.displayName.isEmpty() && handler && !MovieAssetPrivate::isGenericHandlerName(QString::fromUtf8(handler->value)))
            track.displayName = QString::fromUtf8(handler->value);
        if (const AVDictionaryEntry *language = av_dict_get(stream->metadata, "language", nullptr, 0))
            track.languageCode = languageCode(language->value);
        // QuickTime files say which tracks are enabled; FFmpeg reads that flag as "default".
        track.enabled = !quickTime || (stream->disposition & AV_DISPOSITION_DEFAULT);
        // FFmpeg gives 0 frames when the container does not tell the number, so 0 here means
        // unknown as well as none.
        track.sampleCount = std::max<int64_t>(0, stream->nb_frames);
        // The stream's duration counts units of its time base. Multiplying by the numerator and
        // taking the denominator as the scale keeps it exact: 300 units of 1001/30000 become
        // 300300 at scale 30000, which is 10.01 seconds.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
            track.mediaDuration = MediaTime{stream->duration * stream->time_base.num, stream->time_base.den, 0};
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            track.averageFrameRate = av_q2d(stream->avg_frame_rate);
        // The two lists grow together, so a position in one is the same track in the other.
        d->tracks.append(track);
        d->trackStreams.push_back(int(index));
    }
    // FFmpeg gives the container's duration in microseconds, or AV_NOPTS_VALUE if it does not
    // know; 2500000 is 2.5 seconds. av_rescale rounds to the nearest unit of the movie's scale.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        d->hasDuration = true;
        d->duration = MediaTime{av_rescale(context->duration, timeScale, AV_TIME_BASE), timeScale, 0};
    }
    MovieAsset asset;
    asset.d = std::make_unique<MovieAssetPrivate>();
    // The duration can round down to 0 at the movie's scale. Such a file, like one of unknown
    // length, opens as a movie with a source and tracks but no segments, and hasDuration() is then
    // false.
    if (d->hasDuration && d->duration.value > 0)
        asset.d->segments.append(MovieSegment{0, zeroTime(), d->duration});
    asset.d->sources.push_back(std::move(d));
    return asset;
}

// Unlike a default-constructed MovieAsset, which has no private part and refuses edits, this one
// can be filled: insertSegment accepts it as a target, with 0 as the only valid position.
MovieAsset MovieAsset::emptyMovie()
{
    MovieAsset asset;
    asset.d = std::make_unique<MovieAssetPrivate>();
    return asset;
}

QString MovieAsset::path() const
{
    return d && d->first() ? d->first()->path : QString();
}

QString MovieAsset::formatName() const
{
    return d && d->format() ? QString::fromUtf8(d->format()->iformat->name) : QString();
}

// These are the tracks of the first source as they are in the file; edits and files inserted later
// do not change them.
QList<MovieTrack> MovieAsset::tracks() const
{
    return d && d->first() ? d->first()->tracks : QList<MovieTrack>();
}

// An unedited movie without chapters of its own gives the file's chapters with their own ends.
// Otherwise the anchors, either the movie's own or the file's taken as anchors in source 0, are
// mapped through the edit list, sorted and given new durations.
QList<MovieChapter> MovieAsset::chapters() const
{
    if (!d)
        return {};
    if (!d->chapters && isWholeFile())
        return fileChapters();
    QList<MovieAssetPrivate::AnchoredChapter> anchors;
    if (d->chapters) {
        anchors = *d->chapters;
    } else {
        for (const MovieChapter &chapter : fileChapters())
            anchors.append({0, chapter.start, chapter.title});
    }
    // Each chapter is where its place in the file first shows in the edit list; one whose
    // place was cut away goes with it.
    QList<MovieChapter> result;
    for (const MovieAssetPrivate::AnchoredChapter &anchor : std::as_const(anchors)) {
        qint64 offset = 0;
        for (const MovieSegment &segment : std::as_const(d->segments)) {
            const MediaTime end = segment.start + segment.duration;
            // The end of a segment is exclusive, so an anchor exactly on a cut belongs to the
            // piece that begins there and not to the one that ends there.
            if (segment.source == anchor.source && MediaTime::compare(anchor.time, segment.start) >= 0 &&
                MediaTime::compare(anchor.time, end) < 0) {
                // Shifts the time from the file to the movie. An anchor 10 s into the file, in a
                // segment that starts at 8 s of the file and at 3 s of the movie, lands at 10 + (3
                // - 8) = 5 s. The duration is left empty until the order is known.
                result.append({anchor.title, anchor.time + (MediaTime{offset, timeScale, 0} - segment.start), {}});
                // A stretch that appears several times in the movie gives its chapter only once,
                // at the first place.
                break;
            }
            offset += segment.duration.value;
        }
    }
    // Edits may have put later parts of a file before earlier ones, so the anchors' order is not
    // the movie's order. The stable sort keeps chapters with equal starts in the order they had.
    std::stable_sort(result.begin(), result.end(), [](const MovieChapter &a, const MovieChapter &b) {
        return MediaTime::compare(a.start, b.start) < 0;
    });
    const MediaTime length = duration();
    // Each chapter lasts until the next one starts, and the last until the movie's end: starts at
    // 0 and 5 s in a movie of 12 s give durations of 5 and 7 s.
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i].duration = (i + 1 < result.size() ? result[i + 1].start : length) - result[i].start;
    return result;
}

// Turns each start from movie time into a place in a source file, the reverse of what chapters()
// does. The durations passed in are not kept. An empty list is accepted and means that the movie
// has no chapters, which hides those of the file.
bool MovieAsset::setChapters(const QList<MovieChapter> &chapters, Error *error)
{
    if (!d)
        return false;
    QList<MovieAssetPrivate::AnchoredChapter> anchors;
    for (const MovieChapter &chapter : chapters) {
        bool placed = false;
        qint64 offset = 0;
        for (const MovieSegment &segment : std::as_const(d->segments)) {
            const MediaTime from{offset, timeScale, 0};
            const MediaTime to{offset + segment.duration.value, timeScale, 0};
            // A start exactly at the movie's end lies in no segment and is refused, and so is any
            // chapter of a movie without segments.
            if (MediaTime::compare(chapter.start, from) >= 0 && MediaTime::compare(chapter.start, to) < 0) {
                anchors.append({segment.source, segment.start + (chapter.start - from), chapter.title});
                placed = true;
                break;
            }
            offset += segment.duration.value;
        }
        if (!placed) {
            setError(error, makeError(BadRange, QStringLiteral("A chapter starts outside the movie."), path()));
            return false;
        }
    }
    // Stored only after every chapter found its place, so a refused list leaves the earlier
    // chapters as they were.
    d->chapters = anchors;
    return true;
}

bool MovieAsset::hasOwnChapters() const
{
    return d && d->chapters.has_value();
}

// The file's chapters at the file's own times, before any edit is applied. Those with an unusable
// time base are left out.
QList<MovieChapter> MovieAsset::fileChapters() const
{
    QList<MovieChapter> result;
    if (!d || !d->format())
        return result;
    const AVFormatContext *format = d->format();
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter *chapter = format->chapters[i];
        if (chapter->time_base.den <= 0)
            continue;
        MovieChapter entry;
        if (const AVDictionaryEntry *title = av_dict_get(chapter->metadata, "title", nullptr, 0))
            entry.title = QString::fromUtf8(title->value);
        entry.start = MediaTime{chapter->start * chapter->time_base.num, chapter->time_base.den, 0};
        entry.duration = MediaTime{(chapter->end - chapter->start) * chapter->time_base.num, chapter->time_base.den, 0};
        result.append(entry);
    }
    return result;
}

// Collects the tags under QuickTime user-data keys where one is known and under the file's own
// spelling otherwise. The first value for a name wins, so the container's tags go before those of
// a stream.
QVariantMap MovieAsset::metadata() const
{
    QVariantMap result;
    if (!d || !d->format())
        return result;
    // Tag names are compared in any case: Matroska and Vorbis comments write them in capitals.
    const auto take = [&result](const AVDictionary *tags) {
        const AVDictionaryEntry *entry = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous
        // entry back moves on to the next: this is how a dictionary is walked.
        while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
            const QByteArray key = QByteArray(entry->key).toLower();
            if (std::any_of(std::begin(ignoredTags), std::end(ignoredTags), [&](const char *ignored) { return key == ignored; }))
                continue;
            QString name = QString::fromUtf8(entry->key);
            for (const auto &[generic, userData] : tagKeys) {
                if (key == generic)
                    name = QString::fromUtf8(userData);
            }
            if (!result.contains(name))
                result.insert(name, QString::fromUtf8(entry->value));
        }
    };
    const AVFormatContext *format = d->format();
    take(format->metadata);
    // An Ogg file keeps the file's tags in the comments of its stream.
    if (format->iformat && qstrcmp(format->iformat->name, "ogg") == 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                take(format->streams[i]->metadata);
                break;
            }
        }
    }
    return result;
}

// Goes by the edit list, not the file: a movie whose content was all deleted has no duration
// although its source is still open.
bool MovieAsset::hasDuration() const
{
    return d && totalLength(d->segments) > 0;
}

MediaTime MovieAsset::duration() const
{
    return MediaTime{d ? totalLength(d->segments) : 0, timeScale, 0};
}

MediaTime MovieAsset::posterTime() const
{
    return hasDuration() ? zeroTime() : MediaTime{};
}

bool MovieAsset::hasVideo() const
{
    const QList<MovieTrack> all = tracks();
    return std::any_of(all.cbegin(), all.cend(), [](const MovieTrack &track) { return track.isVisual() && track.naturalSize.width > 0; });
}

Error MovieAssetPrivate::makeError(MovieAsset::ErrorCode code, const QString &message, const QString &path)
{
    QVariantMap info{{Error::localizedDescriptionKey, message}};
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(MovieAsset::errorDomain, code, info);
}

// Tells whether a handler name was put there by a writing program. "handler" and "media file"
// match anywhere in the name, as in "VideoHandler", while a kind such as "Video" must be the whole
// name, so "Video from the left" still counts as chosen by a person.
bool MovieAssetPrivate::isGenericHandlerName(const QString &name)
{
    const QString trimmed = name.trimmed();
    static const QLatin1String writers[] = {QLatin1String("Core Media"), QLatin1String("ISO Media"),
                                            QLatin1String("GPAC"), QLatin1String("L-SMASH"), QLatin1String("Mainconcept"),
                                            QLatin1String("Bento4")};
    // Also the kind alone ("Video", "Sound"), and names like "ISO Media file produced by …".
    static const QRegularExpression stock(QStringLiteral("handler|core media|media file|^(video|sound|audio|subtitle|text|data|timecode)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return trimmed.isEmpty() || trimmed.contains(stock) ||
           std::any_of(std::begin(writers), std::end(writers), [&](QLatin1String start) { return trimmed.startsWith(start, Qt::CaseInsensitive); });
}

// Finds which file, and which time in it, is shown at a time of the movie. With segments of 100
// and 50, time 120 is 20 into the second. The result's source is a plain pointer, valid only while
// some movie still holds that source.
MovieSourceTime MovieAssetPrivate::locate(const MediaTime &time) const
{
    // Without segments the time is passed on unchanged, with source 0 or, if there is no source
    // either, -1.
    MovieSourceTime result{first(), sources.empty() ? -1 : 0, time};
    if (segments.isEmpty())
        return result;
    const qint64 at = std::max<qint64>(0, atMovieScale(time).value);
    qint64 offset = 0;
    // Starts from the end of the last segment, which is the answer if the loop finds nothing:
    // times at or past the movie's end go there. Times before 0 were already moved to 0.
    const MovieSegment *found = &segments.last();
    qint64 within = found->duration.value;
    for (const MovieSegment &segment : segments) {
        if (at < offset + segment.duration.value) {
            found = &segment;
            within = at - offset;
            break;
        }
        offset += segment.duration.value;
    }
    result.sourceIndex = found->source;
    result.source = sources[size_t(found->source)].get();
    result.time = MediaTime{found->start.value + within, MovieAsset::timeScale, 0};
    return result;
}

Bitmap MovieAsset::frameImage(const MediaTime &time, Size size, Error *error) const
{
    return Bitmap::fromImage(MovieFrameReader(*this).frameImage(time, size, error));
}

// The positions in this list are what MovieSegment::source refers to, so order and repeated paths
// must be kept for whoever receives it along with segments().
QStringList MovieAsset::sourcePaths() const
{
    QStringList paths;
    for (const auto &source : d ? d->sources : std::vector<std::shared_ptr<MovieSource>>())
        paths.append(source->path);
    return paths;
}

QList<MovieSegment> MovieAsset::segments() const
{
    return d ? d->segments : QList<MovieSegment>();
}

// True only while the one source plays once from its start to its end. chapters() relies on this
// to hand out the file's chapters without mapping them.
bool MovieAsset::isWholeFile() const
{
    return d && d->sources.size() == 1 && d->segments.size() == 1 && d->segments.first().start.value == 0 &&
           d->segments.first().duration == d->sources.front()->duration;
}

MediaTimeRange MovieAsset::selection() const
{
    return d ? d->selection : MediaTimeRange{zeroTime(), zeroTime()};
}

// Brings the range into the movie and into forward order. In a movie of 100, start 50 with
// duration -20 becomes 30 to 50, and start 90 with duration 30 becomes 90 to 100. The edits call
// it again with the current selection to cut that to the new length.
void MovieAsset::setSelection(const MediaTimeRange &range)
{
    if (!d)
        return;
    const MediaTimeRange normal{atMovieScale(range.start), atMovieScale(range.duration)};
    const qint64 length = totalLength(d->segments);
    const qint64 from = std::clamp(std::min(normal.start.value, normal.end().value), qint64(0), length);
    const qint64 to = std::clamp(std::max(normal.start.value, normal.end().value), qint64(0), length);
    d->selection = MediaTimeRange{MediaTime{from, timeScale, 0}, MediaTime{to - from, timeScale, 0}};
}

namespace {

// Checks a range handed to an edit: it must start inside the movie and not run backwards; its
// end is cut to the movie's length. Answers start and length at the movie's scale.
std::optional<std::pair<qint64, qint64>> rangeInMovie(const MediaTimeRange &range, qint64 length, Error *error,
                                                      const QString &path)
{
    const qint64 start = atMovieScale(range.start).value;
    const qint64 duration = atMovieScale(range.duration).value;
    // A start exactly at the end is allowed and gives a length of 0, so an empty range there is no
    // error.
    if (start < 0 || start > length || duration < 0) {
        setError(error, makeError(MovieAsset::BadRange, QStringLiteral("The time range lies outside the movie."), path));
        return std::nullopt;
    }
    // Compared as a remaining length, so start and duration are never added and a huge duration
    // cannot overflow: start 80 with duration 50 in a movie of 100 gives 80 and 20.
    return std::make_pair(start, std::min(duration, length - start));
}

} // namespace

MovieAsset MovieAsset::segmentInRange(const MediaTimeRange &range, Error *error) const
{
    if (!d)
        return {};
    const auto checked = rangeInMovie(range, totalLength(d->segments), error, path());
    if (!checked)
        return {};
    MovieAsset result;
    result.d = std::make_unique<MovieAssetPrivate>();
    // The whole source list is taken along, used or not, because the segments refer to it by
    // index. The selection and the chapters set by setChapters() stay behind; the extract shows
    // the file's chapters that fall inside it.
    result.d->sources = d->sources;
    result.d->segments = slice(d->segments, checked->first, checked->second);
    return result;
}

// Copies a stretch of the other movie's edit list into this one at the given time; no media is
// copied. Both positions are checked before anything changes, so a refused call leaves the movie
// as it was.
bool MovieAsset::insertSegment(const MovieAsset &other, const MediaTimeRange &range, const MediaTime &at, Error *error)
{
    if (!d || !other.d)
        return false;
    const auto checked = rangeInMovie(range, totalLength(other.d->segments), error, other.path());
    if (!checked)
        return false;
    const qint64 length = totalLength(d->segments);
    const qint64 where = atMovieScale(at).value;
    if (where < 0 || where > length) {
        setError(error, makeError(BadRange, QStringLiteral("The time lies outside the movie."), path()));
        return false;
    }
    QList<MovieSegment> pieces = slice(other.d->segments, checked->first, checked->second);
    // The other movie's files join this movie's list, each once.
    for (MovieSegment &piece : pieces) {
        const std::shared_ptr<MovieSource> &source = other.d->sources[size_t(piece.source)];
        // Sources are compared as objects, not by path. Pieces cut from this movie find their
        // source again, while the same file opened a second time joins as a new source.
        auto known = std::find(d->sources.begin(), d->sources.end(), source);
        if (known == d->sources.end()) {
            d->sources.push_back(source);
            // push_back may move the vector's storage and leave the old iterator dangling, so it
            // is fetched again.
            known = d->sources.end() - 1;
        }
        // The piece carried an index into the other movie's list; from here on it must refer to
        // this one's, before the merge compares it with its neighbours.
        piece.source = int(known - d->sources.begin());
    }
    // Splits the movie at the insertion point: inserting at 40 into a movie of 100 gives the first
    // 40, the new pieces, then the remaining 60.
    QList<MovieSegment> edited = slice(d->segments, 0, where);
    edited += pieces;
    edited += slice(d->segments, where, length - where);
    mergeNeighbours(&edited);
    d->segments = edited;
    setSelection(d->selection);
    return true;
}

// Keeps what lies before and after the range: deleting 20 from 30 on in a movie of 100 joins 0 to
// 30 with 50 to 100. Sources no longer used stay in the list, since removing one would shift the
// indices of the others.
bool MovieAsset::deleteSegment(const MediaTimeRange &range, Error *error)
{
    if (!d)
        return false;
    const qint64 length = totalLength(d->segments);
    const auto checked = rangeInMovie(range, length, error, path());
    if (!checked)
        return false;
    QList<MovieSegment> edited = slice(d->segments, 0, checked->first);
    const qint64 after = checked->first + checked->second;
    edited += slice(d->segments, after, length - after);
    mergeNeighbours(&edited);
    d->segments = edited;
    // The movie may now be shorter than the old selection reaches, so the selection is cut to it.
    // Its start is not moved along with the content.
    setSelection(d->selection);
    return true;
}

bool MovieAsset::replaceSelection(const MovieAsset &other, Error *error)
{
    if (!d || !other.d)
        return false;
    // Copied because deleteSegment adjusts the selection. The start remains a valid place to
    // insert, since only content after it is removed.
    const MediaTimeRange target = d->selection;
    // Kept so that a failed insertion can bring back the deleted part; as the sources are shared,
    // this copies only lists and no open file.
    const MovieAsset kept = *this;
    if (!deleteSegment(target, error))
        return false;
    if (!insertSegment(other, other.selection(), target.start, error)) {
        *this = kept;
        return false;
    }
    return true;
}

bool MovieAsset::trimToRange(const MediaTimeRange &range, Error *error)
{
    if (!d)
        return false;
    const auto checked = rangeInMovie(range, totalLength(d->segments), error, path());
    if (!checked)
        return false;
    // No merge is needed: one continuous slice brings no segments together that were not
    // neighbours before.
    d->segments = slice(d->segments, checked->first, checked->second);
    setSelection(d->selection);
    return true;
}

namespace {

// These keys are both written and read, so changing one makes descriptions stored earlier
// unreadable.
const QString sourcesKey = QStringLiteral("sources");
const QString segmentsKey = QStringLiteral("segments");
const QString sourceKey = QStringLiteral("source");
const QString rangeKey = QStringLiteral("range");
const QString versionKey = QStringLiteral("version");
const QString chaptersKey = QStringLiteral("chapters");
const QString timeKey = QStringLiteral("time");
const QString titleKey = QStringLiteral("title");
constexpr qsizetype maximumChapters = 10000;
constexpr qsizetype maximumChapterTitle = 1024;

} // namespace

// Stores the movie as a binary property list of paths and edits, not media. The selection is left
// out. Chapters are written only if the movie has its own, since those of the file come back when
// it is opened again.
QByteArray MovieAsset::description() const
{
    if (!d)
        return {};
    QVariantList segments;
    // The numbers are written as qint64 because fromDescription insists on that type when it reads
    // them.
    for (const MovieSegment &segment : std::as_const(d->segments))
        segments.append(QVariantMap{{sourceKey, qint64(segment.source)},
                                    {rangeKey, MediaTimeRange{segment.start, segment.duration}.text()}});
    QVariantList paths;
    for (const QString &path : sourcePaths())
        paths.append(path);
    QVariantMap root{{versionKey, qint64(1)},
                     {sourcesKey, paths},
                     {segmentsKey, segments}};
    if (d->chapters) {
        QVariantList chapters;
        for (const MovieAssetPrivate::AnchoredChapter &chapter : std::as_const(*d->chapters))
            chapters.append(QVariantMap{{sourceKey, qint64(chapter.source)},
                                        {timeKey, chapter.time.text()},
                                        {titleKey, chapter.title}});
        root.insert(chaptersKey, chapters);
    }
    return PropertyList::write(root, PropertyList::Format::Binary);
}

// Rebuilds a movie from the output of description(), reopening each file. Everything read is
// checked before it is used, and any failure gives a null movie, never a partly filled one.
MovieAsset MovieAsset::fromDescription(const QByteArray &data, Error *error)
{
    const auto refuse = [error](const QString &why) {
        setError(error, makeError(BadDescription, why, QString()));
        return MovieAsset();
    };
    // Checked before parsing, so that oversized data costs no more than this comparison.
    if (data.size() > maximumDescriptionSize)
        return refuse(QStringLiteral("The movie description is too large."));
    // Data that is not a dictionary turns into an empty map here and is then refused because the
    // version is missing.
    const QVariantMap root = PropertyList::read(data).toMap();
    const QVariantList paths = root.value(sourcesKey).toList();
    const QVariantList segments = root.value(segmentsKey).toList();
    if (root.value(versionKey).typeId() != QMetaType::LongLong || root.value(versionKey).toLongLong() != 1 ||
        root.value(sourcesKey).typeId() != QMetaType::QVariantList || paths.size() > maximumSources ||
        segments.size() > maximumSegments)
        return refuse(QStringLiteral("The data is not a movie description."));

    MovieAsset movie = emptyMovie();
    for (const QVariant &path : paths) {
        if (path.typeId() != QMetaType::QString)
            return refuse(QStringLiteral("A source of the movie description is not a path."));
        // One missing or unreadable file fails the whole movie, with the error that open() has
        // set.
        MovieAsset source = open(path.toString(), error);
        if (source.isNull())
            return {};
        // A freshly opened movie has exactly one source. Adding one for each path, repeated paths
        // included, keeps the source indices equal to the path indices that the segments were
        // stored with.
        movie.d->sources.push_back(source.d->sources.front());
    }
    for (const QVariant &value : segments) {
        const QVariantMap entry = value.toMap();
        const QVariant index = entry.value(sourceKey);
        const std::optional<MediaTimeRange> range = MediaTimeRange::fromText(entry.value(rangeKey).toString());
        if (index.typeId() != QMetaType::LongLong || index.toLongLong() < 0 || index.toLongLong() >= paths.size() || !range)
            return refuse(QStringLiteral("A segment of the movie description is damaged."));
        const MovieSource &source = *movie.d->sources[size_t(index.toLongLong())];
        const MovieSegment segment{int(index.toLongLong()), atMovieScale(range->start), atMovieScale(range->duration)};
        // Written as a subtraction because start plus duration could overflow with values read
        // from outside. For a file of 100, start 90 with length 20 is refused, as 90 > 80. This
        // also catches a file that has become shorter since the description was made.
        if (segment.start.value < 0 || segment.duration.value <= 0 ||
            segment.start.value > source.duration.value - segment.duration.value)
            return refuse(QStringLiteral("A segment of the movie description lies outside its file."));
        movie.d->segments.append(segment);
    }
    // A missing key leaves the chapters unset, so the file's own are shown; an empty list under
    // the key means a movie that has none.
    if (root.contains(chaptersKey)) {
        const QVariant chapters = root.value(chaptersKey);
        if (chapters.typeId() != QMetaType::QVariantList || chapters.toList().size() > maximumChapters)
            return refuse(QStringLiteral("The chapters of the movie description are damaged."));
        QList<MovieAssetPrivate::AnchoredChapter> anchors;
        for (const QVariant &value : chapters.toList()) {
            const QVariantMap entry = value.toMap();
            const QVariant index = entry.value(sourceKey);
            const QVariant title = entry.value(titleKey);
            const std::optional<MediaTime> time = MediaTime::fromText(entry.value(timeKey).toString());
            if (index.typeId() != QMetaType::LongLong || index.toLongLong() < 0 || index.toLongLong() >= paths.size() ||
                !time || time->value < 0 || title.typeId() != QMetaType::QString ||
                title.toString().size() > maximumChapterTitle)
                return refuse(QStringLiteral("A chapter of the movie description is damaged."));
            // The time is not compared with the file's length: chapters() leaves out an anchor
            // that no segment covers.
            anchors.append({int(index.toLongLong()), *time, title.toString()});
        }
        movie.d->chapters = anchors;
    }
    return movie;
}

MovieAsset::WriteMethod MovieAsset::writeMethod() const
{
    return MovieWriter(sourcePaths(), segments()).method();
}

// Writes the edited movie through MovieWriter, which gets the paths and segments as a matching
// pair. An empty movie is refused before the writer is made.
bool MovieAsset::writeToFile(const QString &path, const Progress &progress, Error *error) const
{
    if (!d || d->segments.isEmpty()) {
        setError(error, makeError(WriteFailed, QStringLiteral("The movie is empty."), path));
        return false;
    }
    QString message;
    MovieWriter writer(sourcePaths(), segments());
    // Chapters are passed in movie time, already mapped through the edits, and must be set before
    // write() runs.
    writer.setChapters(chapters());
    const MovieWriter::Result result = writer.write(path, progress, &message);
    if (result == MovieWriter::Result::Written)
        return true;
    // Cancelling has its own code, so a caller can tell a user's stop from a real failure.
    setError(error, makeError(result == MovieWriter::Result::Cancelled ? Cancelled : WriteFailed, message, path));
    return false;
}

// Takes the same path as writeToFile, with the same refusal of an empty movie and the same error
// codes, but hands the export settings to the writer.
bool MovieAsset::exportToFile(const QString &path, const MovieExportSettings &settings, const Progress &progress,
                              Error *error) const
{
    if (!d || d->segments.isEmpty()) {
        setError(error, makeError(WriteFailed, QStringLiteral("The movie is empty."), path));
        return false;
    }
    QString message;
    const MovieWriter::Result result = MovieWriter(sourcePaths(), segments()).exportMovie(path, settings, progress, &message);
    if (result == MovieWriter::Result::Written)
        return true;
    setError(error, makeError(result == MovieWriter::Result::Cancelled ? Cancelled : WriteFailed, message, path));
    return false;
}

} // namespace platform
