#include "Platform/Movies/MovieWriter.h"

#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieFrameFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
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

// One source file opened for reading, with the streams that are written.
struct Source
{
    FFmpegInput input;
    int video = -1;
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
            if (video < 0 && s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
                s->codecpar->width > 0 && s->codecpar->height > 0)
                video = int(i);
            if (audio < 0 && s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                audio = int(i);
        }
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            duration = av_rescale(format->duration, movieScale, AV_TIME_BASE);
        if (video < 0 && audio < 0) {
            *message = QStringLiteral("The movie has neither video nor sound.");
            return false;
        }
        return true;
    }

    // The time of a timestamp of a stream at the movie's scale, counted from the stream's start.
    qint64 movieTime(int index, int64_t timestamp) const
    {
        const AVStream *s = stream(index);
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return av_rescale_q_rnd(timestamp - start, s->time_base, movieTimeBase, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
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
        for (const int index : {video, audio}) {
            const AVCodecParameters *p = index >= 0 ? stream(index)->codecpar : nullptr;
            result += p ? QByteArray::number(p->codec_id) + ':' + QByteArray::number(p->width) + 'x' +
                              QByteArray::number(p->height) + ':' + QByteArray::number(p->format) + ':' +
                              QByteArray::number(p->sample_rate) + ':' + QByteArray::number(p->ch_layout.nb_channels) + ':' +
                              QByteArray(reinterpret_cast<const char *>(p->extradata), p->extradata_size).toHex() + ';'
                        : QByteArray("-;");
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

    bool writePacket(AVPacket *packet, QString *message)
    {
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
        QFile::setPermissions(m_temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *message = QStringLiteral("The movie could not be put in place.");
            return false;
        }
        m_temporary.clear();
        return true;
    }

private:
    QString m_target;
    QString m_temporary;
    AVFormatContext *m_context = nullptr;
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
    // Output streams: 0 video, 1 sound, where the files have them.
    int outputIndex[2] = {-1, -1};
    const int inputs[2] = {first.video, first.audio};
    for (int kind = 0; kind < 2; ++kind) {
        if (inputs[kind] < 0)
            continue;
        const AVStream *in = first.stream(inputs[kind]);
        AVStream *out = avformat_new_stream(output.context(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
            *message = QStringLiteral("Out of memory.");
            return MovieWriter::Result::Failed;
        }
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        size_t matrixSize = 0;
        if (const uint8_t *matrix = av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
            if (uint8_t *copy = av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, matrixSize))
                std::copy(matrix, matrix + matrixSize, copy);
        }
        outputIndex[kind] = out->index;
    }
    if (!output.addChapters(chapters, totalLength(segments), message) || !output.begin(message))
        return MovieWriter::Result::Failed;

    ProgressReport report(progress, totalLength(segments));
    Monotonic written[2];
    Packet packet(av_packet_alloc());
    qint64 offset = 0;
    for (const MovieSegment &segment : segments) {
        Source source;
        if (!source.open(paths.value(segment.source), message))
            return MovieWriter::Result::Failed;
        const qint64 start = segment.start.value;
        const qint64 end = start + segment.duration.value;
        const int streams[2] = {source.video, source.audio};
        bool done[2] = {streams[0] < 0 || outputIndex[0] < 0, streams[1] < 0 || outputIndex[1] < 0};
        source.seekBefore(start);
        while (!(done[0] && done[1])) {
            source.input.allow(stepLimit);
            if (av_read_frame(source.input.context(), packet.get()) < 0)
                break;
            const int kind = packet->stream_index == streams[0] ? 0 : (packet->stream_index == streams[1] ? 1 : -1);
            if (kind < 0 || done[kind] || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            const int index = streams[kind];
            const qint64 time = source.movieTime(index, packet->pts);
            // Decoding order: once a packet is decoded at or after the end, every later one shows after it.
            const qint64 decoded = packet->dts != AV_NOPTS_VALUE ? source.movieTime(index, packet->dts) : time;
            if (decoded >= end) {
                done[kind] = true;
            } else if (time >= start && time < end) {
                const AVStream *in = source.stream(index);
                const int64_t shift = av_rescale_q(offset - start, movieTimeBase, in->time_base) -
                                      (in->start_time != AV_NOPTS_VALUE ? in->start_time : 0);
                packet->pts += shift;
                if (packet->dts != AV_NOPTS_VALUE)
                    packet->dts += shift;
                av_packet_rescale_ts(packet.get(), in->time_base, output.context()->streams[outputIndex[kind]]->time_base);
                packet->stream_index = outputIndex[kind];
                packet->pos = -1;
                written[kind].fix(packet.get());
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
        if (m_audio && (!drainFifo(true, message) || !encode(m_audio.get(), nullptr, m_audioStream, message)))
            return MovieWriter::Result::Failed;
        if (m_video && !flushFilter(message))
            return MovieWriter::Result::Failed;
        if (m_video && !encode(m_video.get(), nullptr, m_videoStream, message))
            return MovieWriter::Result::Failed;
        // A stop asked for at the last moment still leaves nothing behind.
        if (!m_report.finished())
            return MovieWriter::Result::Cancelled;
        return m_output.finish(message) ? MovieWriter::Result::Written : MovieWriter::Result::Failed;
    }

private:
    bool setUp(const QString &path, QString *message)
    {
        // The picture size and turn of the first file with video; whether any file has sound.
        const Source *pictureSource = nullptr;
        bool anySound = false;
        // Mono sound stays mono: a second channel would only double the sound's encoding and size.
        bool allMono = true;
        std::vector<std::unique_ptr<Source>> probes;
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
            if (source->audio >= 0 && source->stream(source->audio)->codecpar->ch_layout.nb_channels != 1)
                allMono = false;
            probes.push_back(std::move(source));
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
            size_t matrixSize = 0;
            // An export turns the pictures themselves; a save keeps the file's turn.
            if (const uint8_t *matrix = m_settings ? nullptr : av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
                if (uint8_t *copy = av_stream_new_side_data(m_videoStream, AV_PKT_DATA_DISPLAYMATRIX, matrixSize))
                    std::copy(matrix, matrix + matrixSize, copy);
            }
        }
        if (anySound) {
            const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
            m_audio.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
            if (!m_audio) {
                *message = QStringLiteral("There is no AAC encoder.");
                return false;
            }
            m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            m_audio->sample_rate = m_audioRate;
            m_channels = allMono ? 1 : 2;
            av_channel_layout_default(&m_audio->ch_layout, m_channels);
            m_audio->bit_rate = m_settings ? m_settings->audioBitRate : 160000;
            m_audio->time_base = AVRational{1, m_audioRate};
            if (globalHeader)
                m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if (!openEncoder(m_audio.get(), encoder, &m_audioStream, message))
                return false;
            m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, m_channels, m_audioRate));
        }
        return m_output.begin(message);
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
        int result = avcodec_send_frame(codec, frame);
        Packet packet(av_packet_alloc());
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                break;
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (!m_output.writePacket(packet.get(), message))
                return false;
        }
        *message = FFmpegInput::message(result);
        return false;
    }

    // Encodes whole AAC frames from the sound gathered so far; at the end also the rest,
    // padded with silence where the encoder needs whole frames.
    bool drainFifo(bool atEnd, QString *message)
    {
        const int frameSize = m_audio->frame_size > 0 ? m_audio->frame_size : 1024;
        while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (atEnd && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
            const bool padded = count < frameSize && !(m_audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
            Frame frame(av_frame_alloc());
            frame->nb_samples = padded ? frameSize : count;
            frame->format = m_audio->sample_fmt;
            frame->sample_rate = m_audioRate;
            av_channel_layout_copy(&frame->ch_layout, &m_audio->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            av_samples_set_silence(frame->data, 0, frame->nb_samples, m_channels, AV_SAMPLE_FMT_FLTP);
            av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(frame->data), count);
            frame->pts = m_audioSamples;
            m_audioSamples += frame->nb_samples;
            if (!encode(m_audio.get(), frame.get(), m_audioStream, message))
                return false;
        }
        return true;
    }

    bool addSilence(qint64 samples)
    {
        std::vector<float> zeros(size_t(std::min<qint64>(samples, m_audioRate)), 0.0f);
        while (samples > 0) {
            const int count = int(std::min<qint64>(samples, qint64(zeros.size())));
            void *planes[2] = {zeros.data(), zeros.data()}; // the fifo reads one a channel
            if (av_audio_fifo_write(m_fifo.get(), planes, count) < count)
                return false;
            samples -= count;
        }
        return true;
    }

    struct SegmentState
    {
        Source *source = nullptr;
        Codec videoDecoder;
        Codec audioDecoder;
        std::unique_ptr<SwrContext, SwrDeleter> resampler;
        SwsContext *scaler = nullptr;
        qint64 start = 0;
        qint64 end = 0;
        qint64 offset = 0;
        qint64 soundWanted = 0;  // samples this segment contributes
        qint64 soundWritten = 0;
        bool videoDone = true;
        bool audioDone = true;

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
        if (!encode(m_video.get(), picture.get(), m_videoStream, message))
            return false;
        return m_report.at(state.offset + time - state.start) || (m_cancelled = true, false);
    }

    bool takeAudioFrame(SegmentState &state, AVFrame *frame, QString *message)
    {
        if (state.audioDone)
            return true;
        const int capacity = swr_get_out_samples(state.resampler.get(), frame->nb_samples);
        if (capacity <= 0)
            return true;
        // One buffer for the whole write, grown to the largest frame.
        const auto samples = static_cast<size_t>(capacity);
        if (m_resampled.size() < samples * size_t(m_channels))
            m_resampled.resize(samples * size_t(m_channels));
        uint8_t *planes[2] = {reinterpret_cast<uint8_t *>(m_resampled.data()),
                              reinterpret_cast<uint8_t *>(m_resampled.data() + (m_channels > 1 ? samples : 0))};
        const int converted = swr_convert(state.resampler.get(), planes, capacity, const_cast<const uint8_t **>(frame->extended_data),
                                          frame->nb_samples);
        if (converted <= 0)
            return true;
        // Where these samples fall in the segment; what lies before its start or after its end is dropped.
        qint64 position = state.soundWritten;
        if (frame->pts != AV_NOPTS_VALUE) {
            const AVStream *in = state.source->stream(state.source->audio);
            const int64_t start = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
            position = av_rescale_q(frame->pts - start, in->time_base, AVRational{1, m_audioRate}) -
                       av_rescale(state.start, m_audioRate, movieScale);
        }
        const qint64 skip = std::clamp<qint64>(std::max(-position, state.soundWritten - position), 0, converted);
        const qint64 keep = std::clamp<qint64>(converted - skip, 0, state.soundWanted - state.soundWritten);
        if (keep > 0) {
            void *from[2] = {planes[0] + skip * qint64(sizeof(float)), planes[1] + skip * qint64(sizeof(float))};
            if (av_audio_fifo_write(m_fifo.get(), from, int(keep)) < keep) {
                *message = QStringLiteral("Out of memory.");
                return false;
            }
            state.soundWritten += keep;
        }
        if (state.soundWritten >= state.soundWanted)
            state.audioDone = true;
        if (!drainFifo(false, message))
            return false;
        // Without pictures the sound tells how far the write has come.
        if (!m_video && !m_report.at(state.offset + av_rescale(state.soundWritten, movieScale, m_audioRate))) {
            m_cancelled = true;
            return false;
        }
        return true;
    }

    // Sends one packet (or the end, for nullptr) to a decoder and takes what it gives.
    bool decode(SegmentState &state, AVCodecContext *decoder, const AVPacket *packet, bool video, QString *message)
    {
        if (avcodec_send_packet(decoder, packet) < 0 && packet)
            return true; // a damaged packet: skipped
        Frame frame(av_frame_alloc());
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const bool ok = video ? takeVideoFrame(state, frame.get(), message) : takeAudioFrame(state, frame.get(), message);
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
        if (m_audio) {
            state.soundWanted = av_rescale(offset + segment.duration.value, m_audioRate, movieScale) - av_rescale(offset, m_audioRate, movieScale);
            if (source.audio >= 0)
                state.audioDecoder = openDecoder(source.stream(source.audio), 2);
            if (state.audioDecoder) {
                AVChannelLayout layout{};
                if (state.audioDecoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || state.audioDecoder->ch_layout.nb_channels == 0)
                    av_channel_layout_default(&layout, std::max(1, state.audioDecoder->ch_layout.nb_channels));
                else
                    av_channel_layout_copy(&layout, &state.audioDecoder->ch_layout);
                SwrContext *resampler = nullptr;
                if (swr_alloc_set_opts2(&resampler, &m_audio->ch_layout, AV_SAMPLE_FMT_FLTP, m_audioRate, &layout,
                                        state.audioDecoder->sample_fmt, state.audioDecoder->sample_rate, 0, nullptr) >= 0 &&
                    swr_init(resampler) >= 0)
                    state.resampler.reset(resampler);
                else
                    swr_free(&resampler);
                av_channel_layout_uninit(&layout);
            }
            state.audioDone = !state.resampler;
        }
        source.seekBefore(state.start);
        Packet packet(av_packet_alloc());
        while (!(state.videoDone && state.audioDone)) {
            source.input.allow(stepLimit);
            if (av_read_frame(source.input.context(), packet.get()) < 0)
                break;
            bool ok = true;
            if (packet->stream_index == source.video && !state.videoDone)
                ok = decode(state, state.videoDecoder.get(), packet.get(), true, message);
            else if (packet->stream_index == source.audio && !state.audioDone)
                ok = decode(state, state.audioDecoder.get(), packet.get(), false, message);
            av_packet_unref(packet.get());
            if (!ok)
                return m_cancelled ? MovieWriter::Result::Cancelled : MovieWriter::Result::Failed;
        }
        if ((state.videoDecoder && !state.videoDone && !decode(state, state.videoDecoder.get(), nullptr, true, message)) ||
            (state.audioDecoder && !state.audioDone && !decode(state, state.audioDecoder.get(), nullptr, false, message)))
            return m_cancelled ? MovieWriter::Result::Cancelled : MovieWriter::Result::Failed;
        // Sound stays in step with the pictures: a segment short of sound is filled with silence.
        if (m_audio && state.soundWritten < state.soundWanted &&
            (!addSilence(state.soundWanted - state.soundWritten) || !drainFifo(false, message)))
            return MovieWriter::Result::Failed;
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
            const bool ok = encode(m_video.get(), filtered.get(), m_videoStream, message);
            av_frame_unref(filtered.get());
            if (!ok)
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
    Codec m_audio;
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    std::unique_ptr<AVAudioFifo, FifoDeleter> m_fifo;
    int m_channels = 2;
    std::vector<float> m_resampled;
    int64_t m_lastVideoPts = AV_NOPTS_VALUE;
    qint64 m_audioSamples = 0;
    bool m_cancelled = false;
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

MovieWriter::Result MovieWriter::write(const QString &path, const MovieAsset::Progress &progress, QString *message) const
{
    if (m_segments.isEmpty()) {
        *message = QStringLiteral("The movie is empty.");
        return Result::Failed;
    }
    if (method() == MovieAsset::WriteMethod::CopyStreams)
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
