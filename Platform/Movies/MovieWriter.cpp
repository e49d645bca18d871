#include "Platform/Movies/MovieWriter.h"

#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieAssetPrivate.h"
#include "Platform/Movies/MovieFrameEncoder.h"
#include "Platform/Movies/MovieFrameFilter.h"
#include "Platform/Movies/MovieSubtitleConverter.h"
#include "Platform/Movies/QuickTimeTrackHeaders.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/timecode.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

constexpr qint64 movieScale = MovieAsset::timeScale;
constexpr AVRational movieTimeBase{1, int(movieScale)};
// Time given to FFmpeg for each read, decode and write step; renewed at every step.
constexpr auto stepLimit = std::chrono::seconds(15);
// Time given to the scan of a file's key frames.
constexpr auto scanLimit = std::chrono::seconds(120);
// Re-encoded video counts in 1/30000 s, exact for 24, 25, 30, 60 and the NTSC rates.
constexpr AVRational videoTimeBase{1, 30000};
// The sound rate of saved movies; exports choose their own.
constexpr int savedAudioRate = 48000;
// How far before a segment reading starts, so that sound just before a video key frame is not lost.
constexpr qint64 leadIn = movieScale;

struct PacketDeleter { void operator()(AVPacket *p) const { av_packet_free(&p); } };
struct FrameDeleter { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct CodecDeleter { void operator()(AVCodecContext *c) const { avcodec_free_context(&c); } };
struct SwrDeleter { void operator()(SwrContext *c) const { swr_free(&c); } };
struct FifoDeleter { void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); } };
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;

// One source file opened for reading, with the streams that are written: its pictures (cover
// art aside), sound and subtitles, each kind in the file's order. The other streams are not
// copied: the text track QuickTime keeps chapters in comes back from the movie's own chapter
// list, a time code track from the picture track's time code tag; what else a file carries
// (data of cameras, fonts attached to Matroska subtitles) is left out.
struct Source
{
    FFmpegInput input;
    std::vector<int> videos;
    std::vector<int> sounds;
    std::vector<int> subtitles;
    int video = -1; // the first of each: what seeks and key frames go by
    int audio = -1;
    qint64 duration = 0; // at the movie's scale

    AVStream *stream(int index) const { return index >= 0 ? input.context()->streams[index] : nullptr; }

    bool open(const QString &path, QString *message)
    {
        if (!input.open(path, message))
            return false;
        AVFormatContext *format = input.context();
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *s = format->streams[i];
            if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
                s->codecpar->width > 0 && s->codecpar->height > 0)
                videos.push_back(int(i));
            else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                sounds.push_back(int(i));
            else if (s->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && s->codecpar->codec_id != AV_CODEC_ID_NONE)
                subtitles.push_back(int(i));
        }
        video = videos.empty() ? -1 : videos.front();
        audio = sounds.empty() ? -1 : sounds.front();
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            duration = av_rescale(format->duration, movieScale, AV_TIME_BASE);
        if (video < 0 && audio < 0) {
            *message = QStringLiteral("The movie has neither video nor sound.");
            return false;
        }
        return true;
    }

    // Every written stream, in the file's order.
    std::vector<int> tracks() const
    {
        std::vector<int> all = videos;
        all.insert(all.end(), sounds.begin(), sounds.end());
        all.insert(all.end(), subtitles.begin(), subtitles.end());
        std::sort(all.begin(), all.end());
        return all;
    }

    // The time of a timestamp of a stream at the movie's scale, counted from the stream's start.
    qint64 movieTime(int index, int64_t timestamp) const
    {
        const AVStream *s = stream(index);
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return av_rescale_q_rnd(timestamp - start, s->time_base, movieTimeBase, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }
    // The movie time of a timestamp of a sparse stream (subtitles), whose own start is only
    // its first cue's: counted from the start of the pictures, else of the sound.
    qint64 sparseMovieTime(int index, int64_t timestamp) const
    {
        const AVStream *s = stream(index);
        const AVStream *reference = stream(video >= 0 ? video : audio);
        const int64_t start = reference->start_time != AV_NOPTS_VALUE ? reference->start_time : 0;
        return av_rescale_q_rnd(timestamp, s->time_base, movieTimeBase, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)) -
               av_rescale_q_rnd(start, reference->time_base, movieTimeBase, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }
    // A movie time as a timestamp of a stream.
    int64_t streamTime(int index, qint64 time) const
    {
        const AVStream *s = stream(index);
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return av_rescale_q(time, movieTimeBase, s->time_base) + start;
    }

    void seekBefore(qint64 time)
    {
        const int index = video >= 0 ? video : audio;
        input.allow(stepLimit);
        av_seek_frame(input.context(), index, streamTime(index, std::max<qint64>(0, time - leadIn)), AVSEEK_FLAG_BACKWARD);
    }

    // What must match between files for their compressed streams to follow each other.
    QByteArray signature() const
    {
        QByteArray result;
        for (const int index : tracks()) {
            const AVCodecParameters *p = stream(index)->codecpar;
            result += QByteArray::number(p->codec_type) + ':' + QByteArray::number(p->codec_id) + ':' +
                      QByteArray::number(p->width) + 'x' + QByteArray::number(p->height) + ':' + QByteArray::number(p->format) +
                      ':' + QByteArray::number(p->sample_rate) + ':' + QByteArray::number(p->ch_layout.nb_channels) + ':' +
                      QByteArray(reinterpret_cast<const char *>(p->extradata), p->extradata_size).toHex() + ';';
        }
        return result;
    }

    // The times of the video's key frames, in order.
    std::vector<qint64> keyFrames()
    {
        std::vector<qint64> times;
        if (video < 0)
            return times;
        Packet packet(av_packet_alloc());
        input.allow(scanLimit);
        av_seek_frame(input.context(), video, stream(video)->start_time != AV_NOPTS_VALUE ? stream(video)->start_time : 0,
                      AVSEEK_FLAG_BACKWARD);
        while (av_read_frame(input.context(), packet.get()) >= 0) {
            if (packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE)
                times.push_back(movieTime(video, packet->pts));
            av_packet_unref(packet.get());
        }
        std::sort(times.begin(), times.end());
        return times;
    }
};

// The container a path's extension asks for: QuickTime, Matroska, else MPEG-4.
const char *muxerFor(const QString &path)
{
    if (path.endsWith(QLatin1String(".mov"), Qt::CaseInsensitive) || path.endsWith(QLatin1String(".qt"), Qt::CaseInsensitive))
        return "mov";
    if (path.endsWith(QLatin1String(".mkv"), Qt::CaseInsensitive))
        return "matroska";
    return "mp4";
}

bool isQuickTimeFamily(const AVFormatContext *output)
{
    return std::strcmp(output->oformat->name, "matroska") != 0;
}

// QuickTime movies name a track's language by the classic Macintosh list, whose entries
// FFmpeg spells one way only: the other ISO 639-2 form of the same language is turned into
// that one, or the language would be lost.
QByteArray quickTimeLanguage(const QByteArray &language)
{
    static const std::pair<const char *, const char *> spellings[] = {
        {"fre", "fra"}, {"deu", "ger"}, {"nld", "dut"}, {"swe", "sve"}, {"nob", "nor"}, {"nno", "nor"},
        {"ell", "gre"}, {"isl", "ice"}, {"zho", "chi"}, {"sme", "smi"}, {"fas", "per"}, {"gle", "iri"},
        {"sqi", "alb"}, {"rum", "ron"}, {"cze", "ces"}, {"slo", "slk"}, {"mkd", "mac"},
    };
    for (const auto &[other, known] : spellings) {
        if (language.compare(other, Qt::CaseInsensitive) == 0)
            return known;
    }
    return language;
}

// Bookkeeping of the file that was read, which would be wrong in the written one.
bool isStaleTag(const char *key)
{
    static const char *const stale[] = {"major_brand", "minor_version", "compatible_brands", "encoder", "duration",
                                        "creation_time", "vendor_id", "number_of_frames", "number_of_bytes",
                                        "_statistics_tags", "_statistics_writing_app", "_statistics_writing_date_utc", "bps"};
    return std::any_of(std::begin(stale), std::end(stale), [&](const char *name) { return qstricmp(key, name) == 0; });
}

// The movie's tags (title, artist, album, date, comment ...) from the first file.
void copyMovieTags(const AVFormatContext *from, AVFormatContext *to)
{
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(from->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!isStaleTag(entry->key))
            av_dict_set(&to->metadata, entry->key, entry->value, 0);
    }
}

// A track's language, name and flags (which tracks are on) from the stream it is made of.
// QuickTime and MPEG-4 files keep a track's name as its handler's name.
void copyTrackDescription(const AVStream *from, AVStream *to, const AVFormatContext *output)
{
    const bool quickTime = isQuickTimeFamily(output);
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(from->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (isStaleTag(entry->key))
            continue;
        if (quickTime && qstricmp(entry->key, "language") == 0 && std::strcmp(output->oformat->name, "mov") == 0)
            av_dict_set(&to->metadata, "language", quickTimeLanguage(entry->value).constData(), 0);
        else
            av_dict_set(&to->metadata, entry->key, entry->value, 0);
    }
    const AVDictionaryEntry *title = av_dict_get(from->metadata, "title", nullptr, 0);
    if (quickTime && title && *title->value)
        av_dict_set(&to->metadata, "handler_name", title->value, 0);
    else if (!quickTime && !title) {
        // A name only a QuickTime handler held becomes the Matroska track's name, unless it
        // is the handler's own generic one.
        const AVDictionaryEntry *handler = av_dict_get(from->metadata, "handler_name", nullptr, 0);
        if (handler && *handler->value && !MovieAssetPrivate::isGenericHandlerName(QString::fromUtf8(handler->value)))
            av_dict_set(&to->metadata, "title", handler->value, 0);
    }
    to->disposition = from->disposition & ~AV_DISPOSITION_ATTACHED_PIC;
}

// A time code names a movie's first picture: a movie that starts later in the file starts
// later in its time code (the muxer makes the time code track from this tag).
void moveTimecode(const AVStream *from, AVStream *to, qint64 start)
{
    const AVDictionaryEntry *entry = av_dict_get(to->metadata, "timecode", nullptr, 0);
    if (!entry || start <= 0)
        return;
    const AVRational rate = from->avg_frame_rate.num > 0 ? from->avg_frame_rate : from->r_frame_rate;
    AVTimecode timecode{};
    if (rate.num <= 0 || rate.den <= 0 || av_timecode_init_from_string(&timecode, rate, entry->value, nullptr) < 0) {
        av_dict_set(&to->metadata, "timecode", nullptr, 0);
        return;
    }
    char text[AV_TIMECODE_STR_SIZE];
    av_dict_set(&to->metadata, "timecode", av_timecode_make_string(&timecode, text, int(av_rescale_q(start, movieTimeBase, av_inv_q(rate)))), 0);
}

// How a track is named in messages: "the second sound track (French, Opus)".
QString trackText(const AVStream *stream, int number)
{
    static const char *const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};
    const AVMediaType type = stream->codecpar->codec_type;
    const QString kind = type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("video")
                         : type == AVMEDIA_TYPE_AUDIO ? QStringLiteral("sound")
                                                     : QStringLiteral("subtitle");
    QStringList details;
    if (const AVDictionaryEntry *language = av_dict_get(stream->metadata, "language", nullptr, 0); language && qstricmp(language->value, "und") != 0) {
        const QString code = QString::fromUtf8(language->value);
        const QLocale::Language named = QLocale::codeToLanguage(code, QLocale::ISO639Part2);
        details << (named != QLocale::AnyLanguage ? QLocale::languageToString(named) : code);
    }
    if (const AVCodecDescriptor *codec = avcodec_descriptor_get(stream->codecpar->codec_id))
        details << QString::fromUtf8(codec->long_name ? codec->long_name : codec->name);
    const QString ordinal = number >= 0 && number < 8 ? QString::fromLatin1(ordinals[number]) : QString::number(number + 1) + QStringLiteral("th");
    return QStringLiteral("the %1 %2 track (%3)").arg(ordinal, kind, details.join(QStringLiteral(", ")));
}

QString containerText(const AVFormatContext *output)
{
    const char *name = output->oformat->name;
    return std::strcmp(name, "mov") == 0 ? QStringLiteral("a QuickTime movie")
           : std::strcmp(name, "matroska") == 0 ? QStringLiteral("a Matroska movie")
                                              : QStringLiteral("an MPEG-4 movie");
}

// Whether the container holds the codec as it is.
bool containerTakes(const AVOutputFormat *container, AVCodecID codec)
{
    return avformat_query_codec(container, codec, FF_COMPLIANCE_NORMAL) == 1;
}

// The text subtitles the container holds, for cues it cannot hold as they are.
AVCodecID textSubtitlesOf(const AVFormatContext *output)
{
    return isQuickTimeFamily(output) ? AV_CODEC_ID_MOV_TEXT : AV_CODEC_ID_SUBRIP;
}

// The file being written: a temporary file beside the target, renamed over it at the end.
class Output
{
public:
    ~Output()
    {
        if (m_context) {
            if (m_context->pb)
                avio_closep(&m_context->pb);
            avformat_free_context(m_context);
        }
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
    }

    // Writes to partialPath when one is given (a file that must not exist yet), else to a
    // hidden temporary file beside the target.
    bool create(const QString &path, const QString &partialPath, QString *message)
    {
        m_target = path;
        if (!partialPath.isEmpty()) {
            QFile file(partialPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                *message = file.errorString();
                return false;
            }
            m_temporary = partialPath;
        } else {
            QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
                                QStringLiteral(".XXXXXX"));
            file.setAutoRemove(false);
            if (!file.open()) {
                *message = file.errorString();
                return false;
            }
            m_temporary = file.fileName();
        }
        const int result = avformat_alloc_output_context2(&m_context, nullptr, muxerFor(path), nullptr);
        if (result < 0 || !m_context) {
            *message = FFmpegInput::message(result);
            return false;
        }
        return true;
    }

    AVFormatContext *context() const { return m_context; }

    // The movie's chapters, for a movie of that length at the movie's scale; before begin().
    bool addChapters(const QList<MovieChapter> &chapters, qint64 length, QString *message)
    {
        QList<qint64> starts;
        QList<QString> titles;
        QList<MovieChapter> sorted = chapters;
        std::stable_sort(sorted.begin(), sorted.end(), [](const MovieChapter &a, const MovieChapter &b) {
            return MediaTime::compare(a.start, b.start) < 0;
        });
        for (const MovieChapter &chapter : std::as_const(sorted)) {
            const qint64 start = chapter.start.convertedToScale(movieScale).value;
            if (start < 0 || start >= length || (!starts.isEmpty() && starts.last() == start))
                continue;
            starts.append(start);
            titles.append(chapter.title);
        }
        if (starts.isEmpty())
            return true;
        // QuickTime and MPEG-4 keep chapters as samples of a text track that follow each other
        // from the movie's start: without an untitled chapter before a later first one, that
        // one would move to the start.
        if (std::strcmp(m_context->oformat->name, "matroska") != 0 && starts.first() > 0) {
            starts.prepend(0);
            titles.prepend(QString());
        }
        for (qsizetype i = 0; i < starts.size(); ++i) {
            auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
            if (!chapter) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            chapter->id = i + 1;
            chapter->time_base = movieTimeBase;
            chapter->start = starts[i];
            chapter->end = i + 1 < starts.size() ? starts[i + 1] : length;
            int count = int(m_context->nb_chapters);
            // Even an empty title: the QuickTime muxer leaves out a chapter without one.
            if (av_dict_set(&chapter->metadata, "title", titles[i].toUtf8().constData(), 0) < 0 ||
                av_dynarray_add_nofree(&m_context->chapters, &count, chapter) < 0) {
                av_dict_free(&chapter->metadata);
                av_free(chapter);
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            m_context->nb_chapters = unsigned(count);
        }
        return true;
    }

    bool begin(QString *message)
    {
        const QByteArray url = "file:" + QFile::encodeName(m_temporary);
        int result = avio_open(&m_context->pb, url.constData(), AVIO_FLAG_WRITE);
        if (result >= 0)
            result = avformat_write_header(m_context, nullptr);
        if (result < 0) {
            *message = FFmpegInput::message(result);
            return false;
        }
        return true;
    }

    // May be called from the pictures' encoding thread and this one at once.
    bool writePacket(AVPacket *packet, QString *message)
    {
        const std::lock_guard lock(m_writing);
        const int result = av_interleaved_write_frame(m_context, packet);
        if (result < 0) {
            *message = FFmpegInput::message(result);
            return false;
        }
        return true;
    }

    bool finish(QString *message)
    {
        int result = av_write_trailer(m_context);
        const int closed = avio_closep(&m_context->pb);
        if (result >= 0)
            result = closed;
        if (result < 0) {
            *message = FFmpegInput::message(result);
            return false;
        }
        if (isQuickTimeFamily(m_context) && !QuickTimeTrackHeaders::disableTracks(m_temporary, subtitlesOff(), message))
            return false;
        QFile::setPermissions(m_temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *message = QStringLiteral("The movie could not be put in place.");
            return false;
        }
        m_temporary.clear();
        return true;
    }

private:
    // The track IDs of the subtitle tracks that are off: the QuickTime muxer numbers the
    // tracks of the streams from 1 in their order.
    QList<quint32> subtitlesOff() const
    {
        QList<quint32> off;
        for (unsigned i = 0; i < m_context->nb_streams; ++i) {
            const AVStream *stream = m_context->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && !(stream->disposition & AV_DISPOSITION_DEFAULT))
                off.append(quint32(i) + 1);
        }
        return off;
    }

    QString m_target;
    QString m_temporary;
    AVFormatContext *m_context = nullptr;
    std::mutex m_writing;
};

// Keeps the caller informed in steps of a hundredth; false once the caller asks to stop.
class ProgressReport
{
public:
    ProgressReport(const MovieAsset::Progress &progress, qint64 total) : m_progress(progress), m_total(std::max<qint64>(1, total)) {}

    bool at(qint64 done)
    {
        const double fraction = std::clamp(double(done) / double(m_total), 0.0, 1.0);
        if (!m_progress || fraction < m_last + 0.01)
            return true;
        m_last = fraction;
        return m_progress(fraction);
    }
    bool finished() { return !m_progress || m_progress(1.0); }

private:
    const MovieAsset::Progress &m_progress;
    qint64 m_total;
    double m_last = 0;
};

// Timestamps written to one stream, kept strictly rising.
struct Monotonic
{
    int64_t lastDts = AV_NOPTS_VALUE;

    void fix(AVPacket *packet)
    {
        if (packet->dts != AV_NOPTS_VALUE && lastDts != AV_NOPTS_VALUE && packet->dts <= lastDts)
            packet->dts = lastDts + 1;
        if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->pts < packet->dts)
            packet->pts = packet->dts;
        if (packet->dts != AV_NOPTS_VALUE)
            lastDts = packet->dts;
    }
};

qint64 totalLength(const QList<MovieSegment> &segments)
{
    qint64 total = 0;
    for (const MovieSegment &segment : segments)
        total += segment.duration.value;
    return total;
}

MovieSegment atMovieScale(const MovieSegment &segment)
{
    return MovieSegment{segment.source, segment.start.convertedToScale(movieScale), segment.duration.convertedToScale(movieScale)};
}

// Says what keeps a track out of the container, as the reason the movie cannot be written.
QString unwritable(const AVStream *stream, int number, const AVFormatContext *output, const QString &why)
{
    QString text = trackText(stream, number);
    text[0] = text[0].toUpper();
    return QStringLiteral("%1 cannot be written into %2. %3").arg(text, containerText(output), why);
}

// The subtitle tracks of a written movie. Each is made of the same-numbered subtitle track of
// every file that has one: copied as it is when the container holds that kind and the files
// agree, else turned into the container's text subtitles. Cues keep their times on the
// edited movie's timeline, cut to the segment they show in.
class SubtitleTracks
{
public:
    // Adds the tracks to the output before its header is written; sources by their index in
    // the movie's list of files, null for those no segment uses. False, with the reason and
    // nothing written, when a track cannot go into the container.
    bool add(const std::vector<const Source *> &sources, AVFormatContext *output, QString *message)
    {
        size_t count = 0;
        for (const Source *source : sources)
            count = std::max(count, source ? source->subtitles.size() : 0);
        for (size_t number = 0; number < count; ++number) {
            std::vector<const AVStream *> parts;
            for (const Source *source : sources) {
                if (source && source->subtitles.size() > number)
                    parts.push_back(source->stream(source->subtitles[number]));
            }
            const AVStream *first = parts.front();
            const AVCodecID codec = first->codecpar->codec_id;
            const bool agree = std::all_of(parts.begin(), parts.end(), [&](const AVStream *part) { return part->codecpar->codec_id == codec; });
            Track track;
            if (!agree || !containerTakes(output->oformat, codec)) {
                track.converter = std::make_unique<MovieSubtitleConverter>();
                QString why;
                const auto picture = std::find_if(parts.begin(), parts.end(), [](const AVStream *part) {
                    return !MovieSubtitleConverter::isText(part->codecpar->codec_id);
                });
                if (!track.converter->open(textSubtitlesOf(output), picture != parts.end() ? *picture : first, &why)) {
                    *message = unwritable(first, int(number), output, why);
                    return false;
                }
            }
            track.stream = avformat_new_stream(output, nullptr);
            if (!track.stream || (track.converter ? !track.converter->fillParameters(track.stream->codecpar)
                                                  : avcodec_parameters_copy(track.stream->codecpar, first->codecpar) < 0)) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            track.stream->codecpar->codec_tag = 0;
            track.stream->time_base = AVRational{1, 1000};
            copyTrackDescription(first, track.stream, output);
            m_tracks.push_back(std::move(track));
        }
        return true;
    }

    // Writes a cue of the source's subtitle stream from the segment [start, end) of the file
    // (index sourceIndex in the movie's list) that begins at offset in the movie; cues outside
    // the segment are left out.
    bool write(int sourceIndex, const Source &source, int index, AVPacket *packet, qint64 start, qint64 end, qint64 offset,
               Output &output, QString *message)
    {
        const auto found = std::find(source.subtitles.begin(), source.subtitles.end(), index);
        if (found == source.subtitles.end() || packet->pts == AV_NOPTS_VALUE)
            return true;
        Track &track = m_tracks[size_t(found - source.subtitles.begin())];
        const AVStream *in = source.stream(index);
        const qint64 from = source.sparseMovieTime(index, packet->pts);
        const qint64 length = packet->duration > 0 ? av_rescale_q(packet->duration, in->time_base, movieTimeBase) : 0;
        // A cue already showing when the segment starts shows from its start; one lasting
        // past its end stops there.
        const qint64 shown = std::max(from, start);
        const qint64 until = length > 0 ? std::min(from + length, end) : shown;
        if (shown >= end || (length > 0 ? until <= shown : from < start))
            return true;
        if (track.converter && !track.converter->convert(sourceIndex, in, packet, av_rescale(until - shown, 1000, movieScale)))
            return true;
        const AVRational base = track.stream->time_base;
        packet->pts = av_rescale_q(offset + shown - start, movieTimeBase, base);
        packet->dts = packet->pts;
        packet->duration = av_rescale_q(until - shown, movieTimeBase, base);
        packet->stream_index = track.stream->index;
        packet->pos = -1;
        track.written.fix(packet);
        return output.writePacket(packet, message);
    }

private:
    struct Track
    {
        AVStream *stream = nullptr;
        std::unique_ptr<MovieSubtitleConverter> converter;
        Monotonic written;
    };
    std::vector<Track> m_tracks;
};

MovieWriter::Result copyStreams(const QStringList &paths, const QList<MovieSegment> &segments,
                                const QList<MovieChapter> &chapters, const QString &path,
                                const MovieAsset::Progress &progress, QString *message)
{
    Source first;
    if (!first.open(paths.value(segments.first().source), message))
        return MovieWriter::Result::Failed;
    Output output;
    if (!output.create(path, QString(), message))
        return MovieWriter::Result::Failed;
    AVFormatContext *format = output.context();
    copyMovieTags(first.input.context(), format);
    // Pictures and sound as they are, each track where the first file has it (every file has
    // the same tracks); the subtitles after them.
    std::vector<int> outputIndex(first.input.context()->nb_streams, -1);
    for (const int index : first.tracks()) {
        const AVStream *in = first.stream(index);
        if (in->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            continue;
        AVStream *out = avformat_new_stream(format, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
            *message = QStringLiteral("Out of memory.");
            return MovieWriter::Result::Failed;
        }
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        // The muxer reads the time code at this rate.
        out->avg_frame_rate = in->avg_frame_rate;
        copyTrackDescription(in, out, format);
        moveTimecode(in, out, segments.first().start.value);
        size_t matrixSize = 0;
        if (const uint8_t *matrix = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
            if (uint8_t *copy = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, matrixSize))
                std::copy(matrix, matrix + matrixSize, copy);
        }
        outputIndex[size_t(index)] = out->index;
    }
    std::vector<const Source *> sources(size_t(paths.size()), nullptr);
    sources[size_t(segments.first().source)] = &first;
    SubtitleTracks subtitles;
    if (!subtitles.add(sources, format, message) || !output.addChapters(chapters, totalLength(segments), message) ||
        !output.begin(message))
        return MovieWriter::Result::Failed;

    ProgressReport report(progress, totalLength(segments));
    std::vector<Monotonic> written(outputIndex.size());
    Packet packet(av_packet_alloc());
    qint64 offset = 0;
    for (const MovieSegment &segment : segments) {
        Source source;
        if (!source.open(paths.value(segment.source), message))
            return MovieWriter::Result::Failed;
        const qint64 start = segment.start.value;
        const qint64 end = start + segment.duration.value;
        // Subtitles are sparse: the segment ends with its pictures and sound.
        std::vector<bool> done(outputIndex.size(), true);
        for (size_t index = 0; index < outputIndex.size() && index < source.input.context()->nb_streams; ++index)
            done[index] = outputIndex[index] < 0;
        source.seekBefore(start);
        while (std::find(done.begin(), done.end(), false) != done.end()) {
            source.input.allow(stepLimit);
            if (av_read_frame(source.input.context(), packet.get()) < 0)
                break;
            const int index = packet->stream_index;
            if (std::find(source.subtitles.begin(), source.subtitles.end(), index) != source.subtitles.end()) {
                const bool ok = subtitles.write(segment.source, source, index, packet.get(), start, end, offset, output, message);
                av_packet_unref(packet.get());
                if (!ok)
                    return MovieWriter::Result::Failed;
                continue;
            }
            if (index < 0 || size_t(index) >= done.size() || done[size_t(index)] || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            const qint64 time = source.movieTime(index, packet->pts);
            // Decoding order: once a packet is decoded at or after the end, every later one shows after it.
            const qint64 decoded = packet->dts != AV_NOPTS_VALUE ? source.movieTime(index, packet->dts) : time;
            if (decoded >= end) {
                done[size_t(index)] = true;
            } else if (time >= start && time < end) {
                const AVStream *in = source.stream(index);
                const int64_t shift = av_rescale_q(offset - start, movieTimeBase, in->time_base) -
                                      (in->start_time != AV_NOPTS_VALUE ? in->start_time : 0);
                packet->pts += shift;
                if (packet->dts != AV_NOPTS_VALUE)
                    packet->dts += shift;
                const int out = outputIndex[size_t(index)];
                av_packet_rescale_ts(packet.get(), in->time_base, format->streams[out]->time_base);
                packet->stream_index = out;
                packet->pos = -1;
                written[size_t(index)].fix(packet.get());
                if (!output.writePacket(packet.get(), message))
                    return MovieWriter::Result::Failed;
                if (!report.at(offset + time - start))
                    return MovieWriter::Result::Cancelled;
            }
            av_packet_unref(packet.get());
        }
        offset += segment.duration.value;
    }
    if (!output.finish(message))
        return MovieWriter::Result::Failed;
    return report.finished() ? MovieWriter::Result::Written : MovieWriter::Result::Cancelled;
}

// The re-encoding path: decodes every segment, converts its pictures and sound to one format
// and encodes them as H.264 and AAC.
class Reencoder
{
public:
    // Without settings the movie is saved as it is, at constant quality.
    Reencoder(const QStringList &paths, const QList<MovieSegment> &segments, const MovieAsset::Progress &progress,
              const MovieExportSettings *settings = nullptr)
        : m_paths(paths), m_segments(segments), m_report(progress, totalLength(segments)), m_settings(settings),
          m_audioRate(settings && settings->audioSampleRate > 0 ? settings->audioSampleRate : savedAudioRate)
    {
    }

    // Chapters to write with the movie; none without.
    void setChapters(const QList<MovieChapter> *chapters) { m_chapters = chapters; }

    MovieWriter::Result write(const QString &path, QString *message)
    {
        if (!setUp(path, message))
            return MovieWriter::Result::Failed;
        qint64 offset = 0;
        for (const MovieSegment &segment : m_segments) {
            const MovieWriter::Result result = writeSegment(segment, offset, message);
            if (result != MovieWriter::Result::Written)
                return result;
            offset += segment.duration.value;
        }
        for (SoundTrack &sound : m_sounds) {
            if (!drainFifo(sound, true, message) || !encode(sound.encoder.get(), nullptr, sound.stream, message))
                return MovieWriter::Result::Failed;
        }
        if (m_video && !flushFilter(message))
            return MovieWriter::Result::Failed;
        if (m_videoEncoder && !m_videoEncoder->finish(message))
            return MovieWriter::Result::Failed;
        // A stop asked for at the last moment still leaves nothing behind.
        if (!m_report.finished())
            return MovieWriter::Result::Cancelled;
        return m_output.finish(message) ? MovieWriter::Result::Written : MovieWriter::Result::Failed;
    }

private:
    // One written sound track: its encoder and the sound gathered for whole frames.
    struct SoundTrack
    {
        Codec encoder;
        AVStream *stream = nullptr;
        std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
        qint64 samples = 0; // written so far
    };

    bool setUp(const QString &path, QString *message)
    {
        // The picture size and turn of the first file with video; whether any file has sound.
        const Source *pictureSource = nullptr;
        bool anySound = false;
        size_t soundCount = 0;
        std::vector<std::unique_ptr<Source>> probes;
        std::vector<const Source *> sources(size_t(m_paths.size()), nullptr);
        std::vector<bool> seen(size_t(m_paths.size()), false);
        for (const MovieSegment &segment : m_segments) {
            if (seen[size_t(segment.source)])
                continue;
            seen[size_t(segment.source)] = true;
            auto source = std::make_unique<Source>();
            if (!source->open(m_paths.value(segment.source), message))
                return false;
            if (!pictureSource && source->video >= 0)
                pictureSource = source.get();
            anySound = anySound || source->audio >= 0;
            soundCount = std::max(soundCount, source->sounds.size());
            sources[size_t(segment.source)] = source.get();
            probes.push_back(std::move(source));
        }
        // A saved movie keeps every track; an export is one picture and one sound.
        if (m_settings) {
            soundCount = std::min<size_t>(soundCount, 1);
        } else {
            for (const Source *source : sources) {
                if (source && source->videos.size() > 1) {
                    *message = QStringLiteral("The movie has %1 video tracks, and only one can be written when the movie is "
                                              "encoded again. Save it with every cut on a key frame to keep them all.")
                                   .arg(source->videos.size());
                    return false;
                }
            }
        }
        if (m_settings && m_settings->audioOnly)
            pictureSource = nullptr;
        if (m_settings && !pictureSource && !anySound) {
            *message = QStringLiteral("The movie has no sound to export.");
            return false;
        }
        if (!m_output.create(path, m_settings ? m_settings->partialPath : QString(), message) ||
            (m_chapters && !m_output.addChapters(*m_chapters, totalLength(m_segments), message)))
            return false;
        // Each written track describes itself as the first file that has it does.
        const auto describedBy = [&](auto member, size_t number) -> const AVStream * {
            for (const MovieSegment &segment : m_segments) {
                const Source *source = sources[size_t(segment.source)];
                if ((source->*member).size() > number)
                    return source->stream((source->*member)[number]);
            }
            return nullptr;
        };
        if (!m_settings)
            copyMovieTags(sources[size_t(m_segments.first().source)]->input.context(), m_output.context());
        const bool globalHeader = m_output.context()->oformat->flags & AVFMT_GLOBALHEADER;
        if (pictureSource) {
            const AVStream *in = pictureSource->stream(pictureSource->video);
            const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
            if (!encoder)
                encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
            m_video.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
            if (!m_video) {
                *message = QStringLiteral("There is no H.264 encoder.");
                return false;
            }
            if (m_settings) {
                setUpExport(*pictureSource);
            } else {
                m_video->width = std::max(2, in->codecpar->width & ~1);
                m_video->height = std::max(2, in->codecpar->height & ~1);
            }
            m_video->pix_fmt = AV_PIX_FMT_YUV420P;
            m_video->time_base = videoTimeBase;
            if (!m_settings)
                m_video->sample_aspect_ratio = in->codecpar->sample_aspect_ratio;
            if (in->avg_frame_rate.num > 0 && in->avg_frame_rate.den > 0)
                m_video->framerate = in->avg_frame_rate;
            // An export is what the person waits for: it takes every core.
            m_video->thread_count = m_settings ? 0 : 2;
            if (globalHeader)
                m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            const bool targetsRate = m_settings && m_settings->videoBitRate > 0;
            const QByteArray preset = m_settings && !m_settings->videoSpeedPreset.isEmpty() ? m_settings->videoSpeedPreset.toLatin1()
                                                                                           : QByteArray("veryfast");
            av_opt_set(m_video->priv_data, "preset", preset.constData(), 0);
            if (m_settings && !m_settings->videoProfile.isEmpty())
                av_opt_set(m_video->priv_data, "profile", m_settings->videoProfile.toLatin1().constData(), 0);
            if (targetsRate)
                m_video->bit_rate = m_settings->videoBitRate;
            else
                av_opt_set(m_video->priv_data, "crf", "20", 0);
            if (!openEncoder(m_video.get(), encoder, &m_videoStream, message))
                return false;
            if (!m_settings) {
                m_videoStream->avg_frame_rate = in->avg_frame_rate;
                copyTrackDescription(in, m_videoStream, m_output.context());
                // The time code goes on from the first segment's place in its file.
                if (pictureSource == sources[size_t(m_segments.first().source)])
                    moveTimecode(in, m_videoStream, m_segments.first().start.value);
                else
                    av_dict_set(&m_videoStream->metadata, "timecode", nullptr, 0);
            }
            size_t matrixSize = 0;
            // An export turns the pictures themselves; a save keeps the file's turn.
            if (const uint8_t *matrix = m_settings ? nullptr : av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
                if (uint8_t *copy = av_stream_new_side_data(m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, matrixSize))
                    std::copy(matrix, matrix + matrixSize, copy);
            }
        }
        for (size_t number = 0; number < soundCount; ++number) {
            // Mono sound stays mono: a second channel would only double the sound's encoding and size.
            bool mono = true;
            for (const Source *source : sources) {
                if (source && source->sounds.size() > number
                    && source->stream(source->sounds[number])->codecpar->ch_layout.nb_channels != 1)
                    mono = false;
            }
            SoundTrack sound;
            const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
            sound.encoder.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
            AVCodecContext *audio = sound.encoder.get();
            if (!audio) {
                *message = QStringLiteral("There is no AAC encoder.");
                return false;
            }
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = m_audioRate;
            av_channel_layout_default(&audio->ch_layout, mono ? 1 : 2);
            audio->bit_rate = m_settings ? m_settings->audioBitRate : 160000;
            audio->time_base = AVRational{1, m_audioRate};
            if (globalHeader)
                audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if (!openEncoder(audio, encoder, &sound.stream, message))
                return false;
            if (!m_settings)
                copyTrackDescription(describedBy(&Source::sounds, number), sound.stream, m_output.context());
            sound.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, audio->ch_layout.nb_channels, m_audioRate));
            m_sounds.push_back(std::move(sound));
        }
        if (!m_settings && !m_subtitles.add(sources, m_output.context(), message))
            return false;
        if (!m_output.begin(message))
            return false;
        if (m_video) {
            m_videoEncoder = std::make_unique<MovieFrameEncoder>(m_video.get(), picturePacketWriter());
        }
        return true;
    }

    bool openEncoder(AVCodecContext *codec, const AVCodec *encoder, AVStream **stream, QString *message)
    {
        int result = avcodec_open2(codec, encoder, nullptr);
        *stream = result >= 0 ? avformat_new_stream(m_output.context(), nullptr) : nullptr;
        if (*stream) {
            result = avcodec_parameters_from_context((*stream)->codecpar, codec);
            (*stream)->time_base = codec->time_base;
        }
        if (result < 0 || !*stream) {
            *message = result < 0 ? FFmpegInput::message(result) : QStringLiteral("Out of memory.");
            return false;
        }
        return true;
    }

    bool encode(AVCodecContext *codec, AVFrame *frame, AVStream *stream, QString *message)
    {
        return MovieFrameEncoder::encode(codec, frame, packetWriter(codec, stream), message);
    }

    // Writes an encoder's packets to the output as the stream's.
    MovieFrameEncoder::Write packetWriter(const AVCodecContext *codec, const AVStream *stream)
    {
        return [this, codec, stream](AVPacket *packet, QString *message) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            return m_output.writePacket(packet, message);
        };
    }

    // Writes the encoder's pictures, each with a duration: the encoder leaves them out, and
    // without the last one's the movie ends at that picture's start (an MPEG-4 edit list
    // then hides it). A picture lasts a frame at the movie's rate, else as long as the one
    // before it.
    MovieFrameEncoder::Write picturePacketWriter()
    {
        const AVRational rate = m_video->framerate;
        const int64_t interval = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), m_video->time_base) : 0;
        return [write = packetWriter(m_video.get(), m_videoStream), interval,
                lastDts = int64_t(AV_NOPTS_VALUE)](AVPacket *packet, QString *message) mutable {
            if (packet->duration <= 0) {
                if (interval > 0)
                    packet->duration = interval;
                else if (lastDts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->dts > lastDts)
                    packet->duration = packet->dts - lastDts;
            }
            lastDts = packet->dts;
            return write(packet, message);
        };
    }

    // Encodes whole AAC frames from the sound gathered so far; at the end also the rest,
    // padded with silence where the encoder needs whole frames.
    bool drainFifo(SoundTrack &sound, bool atEnd, QString *message)
    {
        AVCodecContext *audio = sound.encoder.get();
        AVAudioFifo *fifo = sound.fifo.get();
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= frameSize || (atEnd && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            const bool padded = count < frameSize && !(audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
            Frame frame(av_frame_alloc());
            frame->nb_samples = padded ? frameSize : count;
            frame->format = audio->sample_fmt;
            frame->sample_rate = m_audioRate;
            av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            av_samples_set_silence(frame->data, 0, frame->nb_samples, audio->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
            av_audio_fifo_read(fifo, reinterpret_cast<void **>(frame->data), count);
            frame->pts = sound.samples;
            sound.samples += frame->nb_samples;
            if (!encode(audio, frame.get(), sound.stream, message))
                return false;
        }
        return true;
    }

    bool addSilence(SoundTrack &sound, qint64 samples)
    {
        std::vector<float> zeros(size_t(std::min<qint64>(samples, m_audioRate)), 0.0f);
        while (samples > 0) {
            const int count = int(std::min<qint64>(samples, qint64(zeros.size())));
            void *planes[2] = {zeros.data(), zeros.data()}; // the fifo reads one a channel
            if (av_audio_fifo_write(sound.fifo.get(), planes, count) < count)
                return false;
            samples -= count;
        }
        return true;
    }

    // One sound track's part of a segment: the file's same-numbered sound stream, if any.
    struct SegmentSound
    {
        int stream = -1;
        Codec decoder;
        std::unique_ptr<SwrContext, SwrDeleter> resampler;
        qint64 written = 0;
        bool done = true;
    };

    struct SegmentState
    {
        Source *source = nullptr;
        Codec videoDecoder;
        std::vector<SegmentSound> sounds; // one for each sound track
        SwsContext *scaler = nullptr;
        qint64 start = 0;
        qint64 end = 0;
        qint64 offset = 0;
        qint64 soundWanted = 0;  // samples this segment contributes to each sound track
        bool videoDone = true;

        bool soundDone() const
        {
            return std::all_of(sounds.begin(), sounds.end(), [](const SegmentSound &sound) { return sound.done; });
        }
        ~SegmentState() { sws_freeContext(scaler); }
    };

    // threads 0: as many as the machine has.
    static Codec openDecoder(const AVStream *stream, int threads)
    {
        const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        Codec codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
        if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
            return nullptr;
        codec->thread_count = threads;
        codec->pkt_timebase = stream->time_base;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return nullptr;
        return codec;
    }

    bool takeVideoFrame(SegmentState &state, AVFrame *frame, QString *message)
    {
        const int64_t stamp = frame->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            return true;
        const qint64 time = state.source->movieTime(state.source->video, stamp);
        if (time >= state.end) {
            state.videoDone = true;
            return true;
        }
        if (time < state.start)
            return true;
        if (m_filter) {
            frame->pts = nextVideoPts(state.offset + time - state.start);
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (!m_filter->push(frame, message) || !encodeFiltered(message))
                return false;
            return m_report.at(state.offset + time - state.start) || (m_cancelled = true, false);
        }
        state.scaler = sws_getCachedContext(state.scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                            m_video->width, m_video->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        Frame picture(av_frame_alloc());
        picture->width = m_video->width;
        picture->height = m_video->height;
        picture->format = AV_PIX_FMT_YUV420P;
        if (!state.scaler || av_frame_get_buffer(picture.get(), 0) < 0) {
            *message = QStringLiteral("A frame of the movie could not be converted.");
            return false;
        }
        sws_scale(state.scaler, frame->data, frame->linesize, 0, frame->height, picture->data, picture->linesize);
        picture->pts = nextVideoPts(state.offset + time - state.start);
        if (!m_videoEncoder->push(picture.get(), message))
            return false;
        return m_report.at(state.offset + time - state.start) || (m_cancelled = true, false);
    }

    bool takeAudioFrame(SegmentState &state, size_t number, AVFrame *frame, QString *message)
    {
        SegmentSound &part = state.sounds[number];
        SoundTrack &sound = m_sounds[number];
        if (part.done)
            return true;
        const int capacity = swr_get_out_samples(part.resampler.get(), frame->nb_samples);
        if (capacity <= 0)
            return true;
        // One buffer for the whole write, grown to the largest frame.
        const auto samples = static_cast<size_t>(capacity);
        const int channels = sound.encoder->ch_layout.nb_channels;
        if (m_resampled.size() < samples * size_t(channels))
            m_resampled.resize(samples * size_t(channels));
        uint8_t *planes[2] = {reinterpret_cast<uint8_t *>(m_resampled.data()),
                              reinterpret_cast<uint8_t *>(m_resampled.data() + (channels > 1 ? samples : 0))};
        const int converted = swr_convert(part.resampler.get(), planes, capacity, const_cast<const uint8_t **>(frame->extended_data),
                                          frame->nb_samples);
        if (converted <= 0)
            return true;
        // Where these samples fall in the segment; what lies before its start or after its end is dropped.
        qint64 position = part.written;
        if (frame->pts != AV_NOPTS_VALUE) {
            const AVStream *in = state.source->stream(part.stream);
            const int64_t start = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
            position = av_rescale_q(frame->pts - start, in->time_base, AVRational{1, m_audioRate}) -
                       av_rescale(state.start, m_audioRate, movieScale);
        }
        const qint64 skip = std::clamp<qint64>(std::max(-position, part.written - position), 0, converted);
        const qint64 keep = std::clamp<qint64>(converted - skip, 0, state.soundWanted - part.written);
        if (keep > 0) {
            void *from[2] = {planes[0] + skip * qint64(sizeof(float)), planes[1] + skip * qint64(sizeof(float))};
            if (av_audio_fifo_write(sound.fifo.get(), from, int(keep)) < keep) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            part.written += keep;
        }
        if (part.written >= state.soundWanted)
            part.done = true;
        if (!drainFifo(sound, false, message))
            return false;
        // Without pictures the first sound track tells how far the write has come.
        if (!m_video && number == 0 && !m_report.at(state.offset + av_rescale(part.written, movieScale, m_audioRate))) {
            m_cancelled = true;
            return false;
        }
        return true;
    }

    // Sends one packet (or the end, for nullptr) to a decoder and takes what it gives.
    // sound: the sound track the decoder's frames go to, or -1 for the pictures.
    bool decode(SegmentState &state, AVCodecContext *decoder, const AVPacket *packet, int sound, QString *message)
    {
        if (avcodec_send_packet(decoder, packet) < 0 && packet)
            return true; // a damaged packet: skipped
        Frame frame(av_frame_alloc());
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const bool ok = sound < 0 ? takeVideoFrame(state, frame.get(), message)
                                      : takeAudioFrame(state, size_t(sound), frame.get(), message);
            av_frame_unref(frame.get());
            if (!ok)
                return false;
        }
        return true;
    }

    MovieWriter::Result writeSegment(const MovieSegment &segment, qint64 offset, QString *message)
    {
        Source source;
        if (!source.open(m_paths.value(segment.source), message))
            return MovieWriter::Result::Failed;
        SegmentState state;
        state.source = &source;
        state.start = segment.start.value;
        state.end = segment.start.value + segment.duration.value;
        state.offset = offset;
        if (m_video && source.video >= 0) {
            // An export is what the person waits for: it takes every core.
            state.videoDecoder = openDecoder(source.stream(source.video), m_settings ? 0 : 2);
            state.videoDone = !state.videoDecoder;
        }
        state.soundWanted = av_rescale(offset + segment.duration.value, m_audioRate, movieScale) - av_rescale(offset, m_audioRate, movieScale);
        state.sounds.resize(m_sounds.size());
        for (size_t number = 0; number < m_sounds.size(); ++number) {
            SegmentSound &part = state.sounds[number];
            part.stream = number < source.sounds.size() ? source.sounds[number] : -1;
            if (part.stream >= 0)
                part.decoder = openDecoder(source.stream(part.stream), 2);
            if (part.decoder) {
                AVChannelLayout layout{};
                if (part.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || part.decoder->ch_layout.nb_channels == 0)
                    av_channel_layout_default(&layout, std::max(1, part.decoder->ch_layout.nb_channels));
                else
                    av_channel_layout_copy(&layout, &part.decoder->ch_layout);
                SwrContext *resampler = nullptr;
                if (swr_alloc_set_opts2(&resampler, &m_sounds[number].encoder->ch_layout, AV_SAMPLE_FMT_FLTP, m_audioRate, &layout,
                                        part.decoder->sample_fmt, part.decoder->sample_rate, 0, nullptr) >= 0 &&
                    swr_init(resampler) >= 0)
                    part.resampler.reset(resampler);
                else
                    swr_free(&resampler);
                av_channel_layout_uninit(&layout);
            }
            part.done = !part.resampler;
        }
        const auto soundOf = [&](int index) {
            for (size_t number = 0; number < state.sounds.size(); ++number) {
                if (state.sounds[number].stream == index)
                    return int(number);
            }
            return -1;
        };
        source.seekBefore(state.start);
        Packet packet(av_packet_alloc());
        // Subtitles are sparse: the segment ends with its pictures and sound.
        while (!(state.videoDone && state.soundDone())) {
            source.input.allow(stepLimit);
            if (av_read_frame(source.input.context(), packet.get()) < 0)
                break;
            bool ok = true;
            const int sound = soundOf(packet->stream_index);
            if (packet->stream_index == source.video && !state.videoDone)
                ok = decode(state, state.videoDecoder.get(), packet.get(), -1, message);
            else if (sound >= 0 && !state.sounds[size_t(sound)].done)
                ok = decode(state, state.sounds[size_t(sound)].decoder.get(), packet.get(), sound, message);
            else if (!m_settings)
                ok = m_subtitles.write(segment.source, source, packet->stream_index, packet.get(), state.start, state.end, offset,
                                       m_output, message);
            av_packet_unref(packet.get());
            if (!ok)
                return m_cancelled ? MovieWriter::Result::Cancelled : MovieWriter::Result::Failed;
        }
        if (state.videoDecoder && !state.videoDone && !decode(state, state.videoDecoder.get(), nullptr, -1, message))
            return m_cancelled ? MovieWriter::Result::Cancelled : MovieWriter::Result::Failed;
        for (size_t number = 0; number < state.sounds.size(); ++number) {
            SegmentSound &part = state.sounds[number];
            if (part.decoder && !part.done && !decode(state, part.decoder.get(), nullptr, int(number), message))
                return m_cancelled ? MovieWriter::Result::Cancelled : MovieWriter::Result::Failed;
            // Sound stays in step with the pictures: a segment short of sound is filled with silence.
            if (part.written < state.soundWanted &&
                (!addSilence(m_sounds[number], state.soundWanted - part.written) || !drainFifo(m_sounds[number], false, message)))
                return MovieWriter::Result::Failed;
        }
        return MovieWriter::Result::Written;
    }

    // The picture's time in the output, always later than the one before.
    int64_t nextVideoPts(qint64 movieTime)
    {
        int64_t pts = av_rescale_q(movieTime, movieTimeBase, videoTimeBase);
        if (m_lastVideoPts != AV_NOPTS_VALUE && pts <= m_lastVideoPts)
            pts = m_lastVideoPts + 1;
        m_lastVideoPts = pts;
        return pts;
    }

    // The export's picture size and the filters that turn, mirror and scale to it: the
    // file's own turn first, then the person's flips and turn.
    void setUpExport(const Source &source)
    {
        const AVStream *in = source.stream(source.video);
        QStringList chain;
        const int fileTurns = FFmpegInput::quarterTurns(in);
        static const char *const fileTurnFilters[] = {nullptr, "transpose=clock", "hflip,vflip", "transpose=cclock"};
        if (fileTurns > 0)
            chain << QLatin1String(fileTurnFilters[fileTurns]);
        bool sideways = fileTurns % 2 == 1;
        if (m_settings->flipHorizontal)
            chain << QStringLiteral("hflip");
        if (m_settings->flipVertical)
            chain << QStringLiteral("vflip");
        const int rotation = m_settings->rotation % 360;
        if (rotation == 90 || rotation == -270) {
            chain << QStringLiteral("transpose=clock");
            sideways = !sideways;
        } else if (rotation == -90 || rotation == 270) {
            chain << QStringLiteral("transpose=cclock");
            sideways = !sideways;
        } else if (rotation == 180 || rotation == -180) {
            chain << QStringLiteral("hflip,vflip");
        } else if (rotation != 0) {
            // FFmpeg turns clockwise; the frame grows to hold the turned picture.
            const QString angle = QString::number(-rotation * std::numbers::pi / 180.0, 'f', 6);
            chain << QStringLiteral("rotate=%1:ow=rotw(%1):oh=roth(%1)").arg(angle);
        }
        // The pictures' shape on the screen, for a size left to the movie.
        const AVRational aspect = in->codecpar->sample_aspect_ratio.num > 0 ? in->codecpar->sample_aspect_ratio : AVRational{1, 1};
        int width = m_settings->width;
        int height = m_settings->height;
        if (width <= 0 || height <= 0) {
            width = int(av_rescale(in->codecpar->width, aspect.num, aspect.den));
            height = in->codecpar->height;
            if (sideways)
                std::swap(width, height);
        }
        const auto even = [](int side) { return std::max(2, side + (side & 1)); };
        m_video->width = even(width);
        m_video->height = even(height);
        chain << QStringLiteral("scale=%1:%2:flags=bicubic,setsar=1,format=yuv420p").arg(m_video->width).arg(m_video->height);
        m_filter = std::make_unique<MovieFrameFilter>(chain.join(QLatin1Char(',')), videoTimeBase);
    }

    // Encodes what the filters have made so far.
    bool encodeFiltered(QString *message)
    {
        Frame filtered(av_frame_alloc());
        while (m_filter->pull(filtered.get())) {
            filtered->pict_type = AV_PICTURE_TYPE_NONE;
            if (!m_videoEncoder->push(filtered.get(), message))
                return false;
        }
        return true;
    }

    // The filters keep nothing back (each picture comes out as it goes in), so there is
    // nothing to flush but what is ready.
    bool flushFilter(QString *message) { return !m_filter || encodeFiltered(message); }

    const QStringList &m_paths;
    const QList<MovieSegment> &m_segments;
    ProgressReport m_report;
    const MovieExportSettings *m_settings = nullptr;
    const QList<MovieChapter> *m_chapters = nullptr;
    int m_audioRate = savedAudioRate;
    std::unique_ptr<MovieFrameFilter> m_filter;
    Output m_output;
    Codec m_video;
    std::vector<SoundTrack> m_sounds;
    SubtitleTracks m_subtitles;
    AVStream *m_videoStream = nullptr;
    // The resampled sound of one frame, kept for the next.
    std::vector<float> m_resampled;
    int64_t m_lastVideoPts = AV_NOPTS_VALUE;
    bool m_cancelled = false;
    // Last, so that its thread ends before the encoder and the output it uses go.
    std::unique_ptr<MovieFrameEncoder> m_videoEncoder;
};

} // namespace

MovieWriter::MovieWriter(const QStringList &sourcePaths, const QList<MovieSegment> &segments) : m_sources(sourcePaths)
{
    for (const MovieSegment &segment : segments) {
        if (segment.source >= 0 && segment.source < sourcePaths.size() && segment.duration.value > 0)
            m_segments.append(atMovieScale(segment));
    }
}

MovieAsset::WriteMethod MovieWriter::method() const
{
    QByteArray signature;
    std::vector<std::optional<std::vector<qint64>>> keyFrames(size_t(m_sources.size()));
    std::vector<qint64> durations(size_t(m_sources.size()), 0);
    for (const MovieSegment &segment : m_segments) {
        auto &known = keyFrames[size_t(segment.source)];
        if (!known) {
            Source source;
            QString message;
            if (!source.open(m_sources[segment.source], &message))
                return MovieAsset::WriteMethod::Reencode;
            if (signature.isEmpty())
                signature = source.signature();
            else if (signature != source.signature())
                return MovieAsset::WriteMethod::Reencode;
            // A file without video cuts anywhere; one with video only at its key frames.
            known = source.video >= 0 ? source.keyFrames() : std::vector<qint64>();
            durations[size_t(segment.source)] = source.video >= 0 ? source.duration : -1;
        }
        if (durations[size_t(segment.source)] < 0)
            continue;
        const auto onKeyFrame = [&](qint64 time) {
            const auto found = std::lower_bound(known->begin(), known->end(), time - 1);
            return found != known->end() && *found <= time + 1;
        };
        const qint64 end = segment.start.value + segment.duration.value;
        if (!onKeyFrame(segment.start.value) || !(onKeyFrame(end) || end >= durations[size_t(segment.source)] - 1))
            return MovieAsset::WriteMethod::Reencode;
    }
    return MovieAsset::WriteMethod::CopyStreams;
}

bool MovieWriter::containerTakesPicturesAndSound(const QString &path) const
{
    Source first;
    QString message;
    const AVOutputFormat *container = av_guess_format(muxerFor(path), nullptr, nullptr);
    if (!container || !first.open(m_sources.value(m_segments.first().source), &message))
        return false;
    const auto taken = [&](int index) { return containerTakes(container, first.stream(index)->codecpar->codec_id); };
    return std::all_of(first.videos.begin(), first.videos.end(), taken) && std::all_of(first.sounds.begin(), first.sounds.end(), taken);
}

MovieWriter::Result MovieWriter::write(const QString &path, const MovieAsset::Progress &progress, QString *message) const
{
    if (m_segments.isEmpty()) {
        *message = QStringLiteral("The movie is empty.");
        return Result::Failed;
    }
    if (method() == MovieAsset::WriteMethod::CopyStreams && containerTakesPicturesAndSound(path))
        return copyStreams(m_sources, m_segments, m_chapters, path, progress, message);
    Reencoder reencoder(m_sources, m_segments, progress);
    reencoder.setChapters(&m_chapters);
    return reencoder.write(path, message);
}

MovieWriter::Result MovieWriter::exportMovie(const QString &path, const MovieExportSettings &settings,
                                             const MovieAsset::Progress &progress, QString *message) const
{
    if (m_segments.isEmpty()) {
        *message = QStringLiteral("The movie is empty.");
        return Result::Failed;
    }
    return Reencoder(m_sources, m_segments, progress, &settings).write(path, message);
}

} // namespace platform
