#include "Platform/Movies/FFmpegInput.h"

#include <QFile>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace platform {

namespace {

constexpr auto openingLimit = std::chrono::seconds(10);

} // namespace

// Everything that reads lists of other files or addresses (playlists, concat, image sequences,
// HLS, DASH, SDP, RTSP ...) is missing on purpose.
const char *const FFmpegInput::allowedDemuxers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,asf,flv,mpeg,mpegts,mpegvideo,m4v,ogg,gif,mp3,wav,"
    "aiff,dv,mxf,h264,hevc,flac,aac,ac3,eac3,amr,au,caf,w64,wv,ape,mpc,mpc8,rm,nut,ivf,obu,"
    "yuv4mpegpipe,swf,tta,truehd,mlp,dts,vc1,gsm,voc,smk,bink,nuv,film_cpk,roq,vqf,xwma,sox";

FFmpegInput::FFmpegInput() = default;

FFmpegInput::~FFmpegInput()
{
    if (m_context)
        avformat_close_input(&m_context);
}

void FFmpegInput::quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

QString FFmpegInput::message(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

int FFmpegInput::quarterTurns(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(degrees))
        return 0;
    return ((int(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

int FFmpegInput::interrupt(void *opaque)
{
    return Clock::now() > static_cast<FFmpegInput *>(opaque)->m_deadline ? 1 : 0;
}

bool FFmpegInput::open(const QString &path, QString *message)
{
    quietLibraries();
    AVFormatContext *context = avformat_alloc_context();
    if (!context) {
        *message = QStringLiteral("Out of memory.");
        return false;
    }
    context->interrupt_callback.callback = &FFmpegInput::interrupt;
    context->interrupt_callback.opaque = this;
    context->format_whitelist = av_strdup(allowedDemuxers);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    allow(openingLimit);
    // The "file:" prefix keeps a path such as "concat:a|b" a file name.
    const QByteArray url = "file:" + QFile::encodeName(path);
    int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        *message = FFmpegInput::message(result);
        return false;
    }
    m_context = context;
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        *message = FFmpegInput::message(result);
        return false;
    }
    return true;
}

} // namespace platform
