#include "Platform/Movies/MovieAsset.h"

#include "Platform/Files/FileFacts.h"

#include <QFile>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>


extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace platform {

const QString MovieAsset::errorDomain = QStringLiteral("tl.platform.movies");

namespace {

using Clock = std::chrono::steady_clock;

// How long FFmpeg may work on one call (opening, probing, one frame) before it is stopped.
constexpr auto openingLimit = std::chrono::seconds(10);
constexpr auto frameLimit = std::chrono::seconds(15);

// Demuxers of movie and sound containers. Everything that reads lists of other files or
// addresses (playlists, concat, image sequences, HLS, DASH, SDP, RTSP ...) is missing on
// purpose.
constexpr const char *allowedDemuxers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,asf,flv,mpeg,mpegts,mpegvideo,m4v,ogg,gif,mp3,wav,"
    "aiff,dv,mxf,h264,hevc,flac,aac,ac3,eac3,amr,au,caf,w64,wv,ape,mpc,mpc8,rm,nut,ivf,obu,"
    "yuv4mpegpipe,swf,tta,truehd,mlp,dts,vc1,gsm,voc,smk,bink,nuv,film_cpk,roq,vqf,xwma,sox";

Error makeError(MovieAsset::ErrorCode code, const QString &message, const QString &path)
{
    QVariantMap info{{Error::localizedDescriptionKey, message}};
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(MovieAsset::errorDomain, code, info);
}

void setError(Error *error, const Error &value)
{
    if (error)
        *error = value;
}

QString ffmpegMessage(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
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

// The display matrix's turn in whole quarter turns clockwise, 0 to 3.
int quarterTurns(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(degrees))
        return 0;
    return ((int(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

bool isCoverArt(const AVStream *stream)
{
    return stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
}

struct FormatContextDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

} // namespace

class MovieAssetPrivate
{
public:
    static int interrupt(void *opaque)
    {
        return Clock::now() > static_cast<MovieAssetPrivate *>(opaque)->deadline ? 1 : 0;
    }
    void allow(Clock::duration limit) { deadline = Clock::now() + limit; }

    QString path;
    std::unique_ptr<AVFormatContext, FormatContextDeleter> format;
    Clock::time_point deadline;
    QList<MovieTrack> tracks;
    std::vector<int> trackStreams; // stream index of each track
};

MovieAsset::MovieAsset() = default;
MovieAsset::~MovieAsset() = default;
MovieAsset::MovieAsset(MovieAsset &&) noexcept = default;
MovieAsset &MovieAsset::operator=(MovieAsset &&) noexcept = default;

MovieAsset MovieAsset::open(const QString &path, Error *error)
{
    quietLibraries();
    if (!path.startsWith(QLatin1Char('/'))) {
        setError(error, makeError(Unreadable, QStringLiteral("Only absolute paths are opened."), path));
        return {};
    }
    const std::optional<FileFacts> facts = FileFacts::atPath(path);
    if (!facts || !facts->isRegularFile) {
        setError(error, makeError(Unreadable, QStringLiteral("There is no movie file at the path."), path));
        return {};
    }
    auto d = std::make_unique<MovieAssetPrivate>();
    d->path = path;
    AVFormatContext *context = avformat_alloc_context();
    if (!context) {
        setError(error, makeError(Unreadable, QStringLiteral("Out of memory."), path));
        return {};
    }
    context->interrupt_callback.callback = &MovieAssetPrivate::interrupt;
    context->interrupt_callback.opaque = d.get();
    context->format_whitelist = av_strdup(allowedDemuxers);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    d->allow(openingLimit);
    // The "file:" prefix keeps a path such as "concat:a|b" a file name.
    const QByteArray url = "file:" + QFile::encodeName(path);
    int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        setError(error, makeError(Unreadable, ffmpegMessage(result), path));
        return {};
    }
    d->format.reset(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        setError(error, makeError(Unreadable, ffmpegMessage(result), path));
        return {};
    }
    const bool quickTime = QByteArray(context->iformat->name).startsWith("mov");
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream *stream = context->streams[index];
        const AVCodecParameters *codec = stream->codecpar;
        MovieTrack track;
        track.id = stream->id > 0 ? stream->id : int(index) + 1;
        switch (codec->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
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
            track.mediaType = codec->codec_tag == MKTAG('t', 'm', 'c', 'd') ? QStringLiteral("tmcd") : QStringLiteral("data");
            break;
        }
        const QString codecText = codecName(codec->codec_id);
        if (track.isVisual() && codec->width > 0 && codec->height > 0) {
            double width = codec->width;
            const double height = codec->height;
            if (codec->sample_aspect_ratio.num > 0 && codec->sample_aspect_ratio.den > 0)
                width = std::round(width * av_q2d(codec->sample_aspect_ratio));
            track.naturalSize = quarterTurns(stream) % 2 ? Size{height, width} : Size{width, height};
            if (!codecText.isEmpty())
                track.formatSummary = QStringLiteral("%1, %2 \u00D7 %3").arg(codecText).arg(codec->width).arg(codec->height);
        } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO && !codecText.isEmpty()) {
            QStringList parts{codecText};
            if (codec->ch_layout.nb_channels > 0)
                parts.append(channelsText(codec->ch_layout.nb_channels));
            if (codec->sample_rate > 0)
                parts.append(QStringLiteral("%1 kHz").arg(codec->sample_rate / 1000.0, 0, 'g', 6));
            track.formatSummary = parts.join(QStringLiteral(", "));
        } else {
            track.formatSummary = codecText;
        }
        if (const AVDictionaryEntry *title = av_dict_get(stream->metadata, "title", nullptr, 0))
            track.displayName = QString::fromUtf8(title->value);
        if (const AVDictionaryEntry *language = av_dict_get(stream->metadata, "language", nullptr, 0))
            track.languageCode = languageCode(language->value);
        // QuickTime files say which tracks are enabled; FFmpeg reads that flag as "default".
        track.enabled = !quickTime || (stream->disposition & AV_DISPOSITION_DEFAULT);
        track.sampleCount = std::max<int64_t>(0, stream->nb_frames);
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
            track.mediaDuration = MediaTime{stream->duration * stream->time_base.num, stream->time_base.den, 0};
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            track.averageFrameRate = av_q2d(stream->avg_frame_rate);
        d->tracks.append(track);
        d->trackStreams.push_back(int(index));
    }
    MovieAsset asset;
    asset.d = std::move(d);
    return asset;
}

QString MovieAsset::path() const
{
    return d ? d->path : QString();
}

QString MovieAsset::formatName() const
{
    return d ? QString::fromUtf8(d->format->iformat->name) : QString();
}

QList<MovieTrack> MovieAsset::tracks() const
{
    return d ? d->tracks : QList<MovieTrack>();
}

QList<MovieChapter> MovieAsset::chapters() const
{
    QList<MovieChapter> result;
    if (!d)
        return result;
    for (unsigned i = 0; i < d->format->nb_chapters; ++i) {
        const AVChapter *chapter = d->format->chapters[i];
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

QVariantMap MovieAsset::metadata() const
{
    QVariantMap result;
    if (!d)
        return result;
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(d->format->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const QByteArray key(entry->key);
        if (std::any_of(std::begin(ignoredTags), std::end(ignoredTags), [&](const char *ignored) { return key == ignored; }))
            continue;
        QString name = QString::fromUtf8(key);
        for (const auto &[generic, userData] : tagKeys) {
            if (key == generic)
                name = QString::fromUtf8(userData);
        }
        result.insert(name, QString::fromUtf8(entry->value));
    }
    return result;
}

bool MovieAsset::hasDuration() const
{
    return d && d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0;
}

MediaTime MovieAsset::duration() const
{
    if (!hasDuration())
        return MediaTime{0, timeScale, 0};
    return MediaTime{av_rescale(d->format->duration, timeScale, AV_TIME_BASE), timeScale, 0};
}

MediaTime MovieAsset::posterTime() const
{
    return hasDuration() ? MediaTime{0, timeScale, 0} : MediaTime{};
}

bool MovieAsset::hasVideo() const
{
    if (!d)
        return false;
    return std::any_of(d->tracks.cbegin(), d->tracks.cend(),
                       [](const MovieTrack &track) { return track.isVisual() && track.naturalSize.width > 0; });
}

Bitmap MovieAsset::frameImage(const MediaTime &time, Size size, Error *error) const
{
    int streamIndex = -1;
    int trackIndex = -1;
    for (int i = 0; d && i < d->tracks.size(); ++i) {
        if (d->tracks[i].isVisual() && d->tracks[i].naturalSize.width > 0) {
            streamIndex = d->trackStreams[size_t(i)];
            trackIndex = i;
            break;
        }
    }
    if (streamIndex < 0) {
        setError(error, makeError(NoVideo, QStringLiteral("The movie has no video."), path()));
        return {};
    }
    AVFormatContext *format = d->format.get();
    AVStream *stream = format->streams[streamIndex];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> codec(
        decoder ? avcodec_alloc_context3(decoder) : nullptr, [](AVCodecContext *context) { avcodec_free_context(&context); });
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        setError(error, makeError(DecodeFailed, QStringLiteral("There is no decoder for the movie's video."), path()));
        return {};
    }
    codec->thread_count = 0;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        setError(error, makeError(DecodeFailed, QStringLiteral("The movie's video decoder could not be opened."), path()));
        return {};
    }
    d->allow(frameLimit);

    const qint64 scale = time.timeScale > 0 ? time.timeScale : timeScale;
    int64_t target = av_rescale_q(std::max<qint64>(0, time.value), AVRational{1, int(std::min<qint64>(scale, INT_MAX))}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    if (av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(format, streamIndex, stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);

    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    auto freeFrame = [](AVFrame *f) { av_frame_free(&f); };
    std::unique_ptr<AVFrame, decltype(freeFrame)> frame(av_frame_alloc(), freeFrame);
    std::unique_ptr<AVFrame, decltype(freeFrame)> chosen(av_frame_alloc(), freeFrame);
    bool haveChosen = false;
    bool done = false;
    // Takes the frames the decoder has ready: the last one at or before the target, or the
    // first one after it when none came before.
    auto drain = [&] {
        while (!done && avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE && pts > target && haveChosen) {
                done = true;
            } else {
                av_frame_unref(chosen.get());
                av_frame_move_ref(chosen.get(), frame.get());
                haveChosen = true;
                if (pts != AV_NOPTS_VALUE && pts >= target)
                    done = true;
            }
            av_frame_unref(frame.get());
        }
    };
    while (!done) {
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            avcodec_send_packet(codec.get(), nullptr);
            drain();
            break;
        }
        if (packet->stream_index == streamIndex && avcodec_send_packet(codec.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    if (!haveChosen || chosen->width <= 0 || chosen->height <= 0) {
        setError(error, makeError(DecodeFailed, QStringLiteral("No frame of the movie could be decoded."), path()));
        return {};
    }

    const int turns = quarterTurns(stream);
    Size shown = size.width > 0 && size.height > 0 ? size : d->tracks[trackIndex].naturalSize;
    const Size stored = turns % 2 ? Size{shown.height, shown.width} : shown;
    const int width = std::clamp(int(std::lround(stored.width)), 1, 16384);
    const int height = std::clamp(int(std::lround(stored.height)), 1, 16384);
    SwsContext *scaler = sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), width, height,
                                        AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    QImage image(width, height, QImage::Format_RGB888);
    if (!scaler || image.isNull()) {
        sws_freeContext(scaler);
        setError(error, makeError(DecodeFailed, QStringLiteral("The frame could not be scaled."), path()));
        return {};
    }
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, chosen->data, chosen->linesize, 0, chosen->height, planes, strides);
    sws_freeContext(scaler);
    if (turns != 0)
        image = image.transformed(QTransform().rotate(90.0 * turns));
    return Bitmap::fromImage(image);
}

} // namespace platform
