#include "Platform/Movies/MovieFrameReader.h"

#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MovieAssetPrivate.h"

#include <QTransform>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// How long FFmpeg may work on one frame before it is stopped.
constexpr auto frameLimit = std::chrono::seconds(15);
// How far ahead of the frame read last a time is reached by decoding on, whatever the file's
// index says (in seconds); files without an index seek for anything further.
constexpr AVRational decodeOnDistance{1, 1};

struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct CodecDeleter
{
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter
{
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

std::atomic<quint64> lastReaderNumber{0};

Error makeError(MovieAsset::ErrorCode code, const QString &message, const QString &path)
{
    return MovieAssetPrivate::makeError(code, message, path);
}

// The decoding state of one source file.
struct SourceDecoder
{
    std::shared_ptr<MovieSource> source;
    int stream = -1;
    int track = -1;
    Codec codec;
    Frame shown{av_frame_alloc()}; // the frame answered last
    bool hasShown = false;
    Frame next{av_frame_alloc()}; // the frame decoded after it, when decoding went past it
    bool hasNext = false;
    int64_t readUpTo = AV_NOPTS_VALUE; // the latest time of the video packets read since the seek
    bool endSent = false;              // the decoder was told that the file ended
    bool continues = false;            // demuxer and decoder stand where the last frame left them

    int64_t shownTime() const { return hasShown ? shown->best_effort_timestamp : AV_NOPTS_VALUE; }
    int64_t nextTime() const { return hasNext ? next->best_effort_timestamp : AV_NOPTS_VALUE; }
};

} // namespace

class MovieFrameReaderPrivate
{
public:
    explicit MovieFrameReaderPrivate(const MovieAssetPrivate *asset)
        : movie(asset ? std::make_unique<MovieAssetPrivate>(*asset) : nullptr), number(++lastReaderNumber)
    {
    }

    std::unique_ptr<MovieAssetPrivate> movie; // a copy: it keeps the files open
    const quint64 number;
    int seeks = 0;
    int decoderThreads = 0;
    std::function<bool()> stop;
    bool stopped = false; // the stop check stopped the frame being read
    std::map<int, SourceDecoder> decoders; // by source index
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    Frame incoming{av_frame_alloc()};
    Packet packet{av_packet_alloc()};

    SourceDecoder *decoderFor(const MovieSourceTime &at, Error *error);
    const AVFrame *frameAt(SourceDecoder &decoder, int64_t target);
    bool canDecodeOn(const SourceDecoder &decoder, AVStream *stream, int64_t target) const;
    void decodeTo(SourceDecoder &decoder, int64_t target);
    QImage picture(const SourceDecoder &decoder, const AVFrame *frame, Size size);
};

SourceDecoder *MovieFrameReaderPrivate::decoderFor(const MovieSourceTime &at, Error *error)
{
    const auto known = decoders.find(at.sourceIndex);
    if (known != decoders.end())
        return &known->second;
    const MovieSource *source = at.source;
    int stream = -1;
    int track = -1;
    for (int i = 0; i < source->tracks.size(); ++i) {
        if (source->tracks[i].isVisual() && source->tracks[i].naturalSize.width > 0) {
            stream = source->trackStreams[size_t(i)];
            track = i;
            break;
        }
    }
    if (stream < 0) {
        if (error)
            *error = makeError(MovieAsset::NoVideo, QStringLiteral("The movie has no video."), movie->first() ? movie->first()->path : QString());
        return nullptr;
    }
    const AVStream *video = source->input.context()->streams[stream];
    const AVCodec *codec = avcodec_find_decoder(video->codecpar->codec_id);
    Codec context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context || avcodec_parameters_to_context(context.get(), video->codecpar) < 0) {
        if (error)
            *error = makeError(MovieAsset::DecodeFailed, QStringLiteral("There is no decoder for the movie's video."), source->path);
        return nullptr;
    }
    // Frame threads on every core unless asked otherwise: a frame seldom lies right after a
    // key frame.
    context->thread_count = decoderThreads;
    context->pkt_timebase = video->time_base;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        if (error)
            *error = makeError(MovieAsset::DecodeFailed, QStringLiteral("The movie's video decoder could not be opened."), source->path);
        return nullptr;
    }
    SourceDecoder &decoder = decoders[at.sourceIndex];
    decoder.source = movie->sources[size_t(at.sourceIndex)];
    decoder.stream = stream;
    decoder.track = track;
    decoder.codec = std::move(context);
    return &decoder;
}

bool MovieFrameReaderPrivate::canDecodeOn(const SourceDecoder &decoder, AVStream *stream, int64_t target) const
{
    const int64_t shownAt = decoder.shownTime();
    if (!decoder.continues || decoder.source->positionOwner != number || shownAt == AV_NOPTS_VALUE || target < shownAt)
        return false;
    const int64_t nextAt = decoder.nextTime();
    if (decoder.endSent || (nextAt != AV_NOPTS_VALUE && nextAt > target))
        return true;
    if (target - shownAt <= av_rescale_q(1, decodeOnDistance, stream->time_base))
        return true;
    // Seeking pays when it skips frames: when the key frame before the time lies beyond
    // what has been read.
    const AVIndexEntry *key = avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    return key && decoder.readUpTo != AV_NOPTS_VALUE && key->timestamp <= decoder.readUpTo;
}

void MovieFrameReaderPrivate::decodeTo(SourceDecoder &decoder, int64_t target)
{
    AVCodecContext *codec = decoder.codec.get();
    AVFormatContext *format = decoder.source->input.context();
    bool done = false;
    // Keeps the last frame at or before the target (or the first one after it, when none
    // came before) and the one after it.
    const auto take = [&] {
        const int64_t at = incoming->best_effort_timestamp;
        const bool timed = at != AV_NOPTS_VALUE;
        if (timed && at > target && decoder.hasShown) {
            av_frame_unref(decoder.next.get());
            av_frame_move_ref(decoder.next.get(), incoming.get());
            decoder.hasNext = true;
            done = true;
        } else {
            av_frame_unref(decoder.shown.get());
            av_frame_move_ref(decoder.shown.get(), incoming.get());
            decoder.hasShown = true;
            done = timed && at >= target;
        }
    };
    if (decoder.hasNext) {
        decoder.hasNext = false;
        av_frame_move_ref(incoming.get(), decoder.next.get());
        take();
    }
    while (!done) {
        while (!done && avcodec_receive_frame(codec, incoming.get()) == 0)
            take();
        if (done || decoder.endSent)
            break;
        if (stop && stop()) {
            // Part way to the time: the next frame read starts again from a key frame.
            stopped = true;
            decoder.continues = false;
            break;
        }
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            // A read that failed before the end (a damaged file, the time limit) leaves no
            // position to go on from.
            if (read != AVERROR_EOF)
                decoder.continues = false;
            avcodec_send_packet(codec, nullptr);
            decoder.endSent = true;
            continue;
        }
        if (packet->stream_index == decoder.stream) {
            const int64_t at = std::max(packet->pts, packet->dts); // AV_NOPTS_VALUE is the least
            if (at != AV_NOPTS_VALUE)
                decoder.readUpTo = decoder.readUpTo == AV_NOPTS_VALUE ? at : std::max(decoder.readUpTo, at);
            // Frames well before the target that no other frame is made from need no
            // decoding: the last frame at or before the target (a later one lies between any
            // skipped frame and it) and every frame it is made from are still decoded.
            const bool early = packet->pts != AV_NOPTS_VALUE && packet->duration > 0 &&
                               packet->pts + 2 * packet->duration <= target;
            codec->skip_frame = early ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            // A damaged packet is passed over, as players do.
            avcodec_send_packet(codec, packet.get());
        }
        av_packet_unref(packet.get());
    }
}

const AVFrame *MovieFrameReaderPrivate::frameAt(SourceDecoder &decoder, int64_t target)
{
    MovieSource &source = *decoder.source;
    AVFormatContext *format = source.input.context();
    AVStream *stream = format->streams[decoder.stream];
    // The demuxer reads the video alone.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == decoder.stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    source.input.allow(frameLimit);
    if (canDecodeOn(decoder, stream, target)) {
        decodeTo(decoder, target);
        return decoder.shown.get();
    }
    avcodec_flush_buffers(decoder.codec.get());
    av_frame_unref(decoder.shown.get());
    av_frame_unref(decoder.next.get());
    decoder.hasShown = decoder.hasNext = decoder.endSent = false;
    decoder.readUpTo = AV_NOPTS_VALUE;
    decoder.continues = true;
    source.positionOwner = number;
    ++seeks;
    if (av_seek_frame(format, decoder.stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(format, decoder.stream, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0,
                      AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    decodeTo(decoder, target);
    return decoder.hasShown ? decoder.shown.get() : nullptr;
}

QImage MovieFrameReaderPrivate::picture(const SourceDecoder &decoder, const AVFrame *frame, Size size)
{
    const AVStream *stream = decoder.source->input.context()->streams[decoder.stream];
    const int turns = FFmpegInput::quarterTurns(stream);
    const Size shown = size.width > 0 && size.height > 0 ? size : decoder.source->tracks[decoder.track].naturalSize;
    const Size stored = turns % 2 ? Size{shown.height, shown.width} : shown;
    const int width = std::clamp(int(std::lround(stored.width)), 1, 16384);
    const int height = std::clamp(int(std::lround(stored.height)), 1, 16384);
    // Straight from the decoder's planes to RGB at the asked size, in one pass.
    scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                      AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    // swscale's vector converters write whole blocks of pixels, up to a few dozen bytes past the
    // last row when the width is not a multiple of their block (120 wide, for one). A frame
    // FFmpeg allocates carries that padding; the picture keeps the frame's memory, uncopied.
    Frame rgb{av_frame_alloc()};
    if (!rgb)
        return {};
    rgb->width = width;
    rgb->height = height;
    rgb->format = AV_PIX_FMT_RGB24;
    if (av_frame_get_buffer(rgb.get(), 0) < 0)
        return {};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize);
    uchar *const pixels = rgb->data[0];
    const qsizetype stride = rgb->linesize[0];
    QImage image(pixels, width, height, stride, QImage::Format_RGB888,
                 [](void *owned) { FrameDeleter()(static_cast<AVFrame *>(owned)); }, rgb.get());
    if (image.isNull())
        return {};
    rgb.release();
    if (turns != 0)
        image = image.transformed(QTransform().rotate(90.0 * turns));
    return image;
}

MovieFrameReader::MovieFrameReader(const MovieAsset &movie) : d(std::make_unique<MovieFrameReaderPrivate>(movie.d.get()))
{
}

MovieFrameReader::~MovieFrameReader() = default;

int MovieFrameReader::seekCount() const
{
    return d->seeks;
}

void MovieFrameReader::setDecoderThreadCount(int count)
{
    d->decoderThreads = std::max(0, count);
}

void MovieFrameReader::setStopCheck(std::function<bool()> stop)
{
    d->stop = std::move(stop);
}

QImage MovieFrameReader::frameImage(const MediaTime &time, Size size, Error *error)
{
    const MovieSourceTime at = d->movie ? d->movie->locate(time) : MovieSourceTime();
    if (!at.source) {
        if (error)
            *error = makeError(MovieAsset::NoVideo, QStringLiteral("The movie has no video."), QString());
        return {};
    }
    MovieSource &source = *at.source;
    const std::lock_guard lock(source.mutex);
    SourceDecoder *decoder = d->decoderFor(at, error);
    if (!decoder)
        return {};
    const AVStream *stream = source.input.context()->streams[decoder->stream];
    const qint64 scale = at.time.effectiveScale();
    int64_t target = av_rescale_q(std::max<qint64>(0, at.time.value), AVRational{1, int(std::min<qint64>(scale, INT_MAX))}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    d->stopped = false;
    const AVFrame *frame = d->frameAt(*decoder, target);
    if (d->stopped) {
        if (error)
            *error = makeError(MovieAsset::Cancelled, QStringLiteral("Reading the frame was stopped."), source.path);
        return {};
    }
    if (!frame || frame->width <= 0 || frame->height <= 0) {
        if (error)
            *error = makeError(MovieAsset::DecodeFailed, QStringLiteral("No frame of the movie could be decoded."), source.path);
        return {};
    }
    QImage image = d->picture(*decoder, frame, size);
    if (image.isNull() && error)
        *error = makeError(MovieAsset::DecodeFailed, QStringLiteral("The frame could not be scaled."), source.path);
    return image;
}

} // namespace platform
