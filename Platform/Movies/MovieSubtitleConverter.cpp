/*
 * Turns one text subtitle cue at a time into another codec by decoding it to FFmpeg's AVSubtitle
 * form and encoding that again. open() sets up the single encoder from the first stream's decoded
 * header, and must succeed before fillParameters() and convert() are of use. convert() keeps one
 * decoder for each source number, made when that source's first cue arrives, while all the sources
 * share the encoder and so its styles. The caller's packet is changed only once the new cue is
 * complete.
 */
#include "Platform/Movies/MovieSubtitleConverter.h"

#include "Platform/Movies/FFmpegInput.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace platform {

namespace {

// Far more than any cue's text.
constexpr int cueBufferSize = 1024 * 1024;

} // namespace

void MovieSubtitleConverter::CodecFree::operator()(AVCodecContext *context) const
{
    avcodec_free_context(&context);
}

MovieSubtitleConverter::MovieSubtitleConverter() = default;
MovieSubtitleConverter::~MovieSubtitleConverter() = default;

bool MovieSubtitleConverter::isText(AVCodecID codec)
{
    // A descriptor can exist for a codec this FFmpeg build has no decoder for, so both are asked.
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(codec);
    return descriptor && descriptor->type == AVMEDIA_TYPE_SUBTITLE && (descriptor->props & AV_CODEC_PROP_TEXT_SUB) &&
           avcodec_find_decoder(codec);
}

MovieSubtitleConverter::Context MovieSubtitleConverter::openDecoder(const AVStream *stream)
{
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    Context context(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // Tells the decoder the unit of the packets' times and durations; it has to be set before the
    // codec is opened.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return nullptr;
    return context;
}

bool MovieSubtitleConverter::open(AVCodecID target, const AVStream *first, QString *message)
{
    const AVCodecDescriptor *from = avcodec_descriptor_get(first->codecpar->codec_id);
    const AVCodecDescriptor *to = avcodec_descriptor_get(target);
    const QString fromName = from ? QString::fromUtf8(from->long_name) : QStringLiteral("unknown");
    const QString toName = to ? QString::fromUtf8(to->long_name) : QStringLiteral("unknown");
    if (!isText(first->codecpar->codec_id)) {
        *message = QStringLiteral("Its subtitles are pictures (%1), which cannot be turned into text.").arg(fromName);
        return false;
    }
    // This decoder serves only to obtain the header and is freed on return; convert() opens its
    // own, even for the same stream.
    Context decoder = openDecoder(first);
    const AVCodec *encoder = avcodec_find_encoder(target);
    m_encoder.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    if (!decoder || !m_encoder) {
        *message = QStringLiteral("Its subtitles (%1) cannot be turned into %2.").arg(fromName, toName);
        return false;
    }
    m_encoder->time_base = AVRational{1, 1000};
    // The encoders read the cues' styles from the header the decoder made.
    if (decoder->subtitle_header && decoder->subtitle_header_size > 0) {
        // Allocated with FFmpeg's allocator because the encoder's context owns the header and
        // frees it. The extra zeroed byte ends the text for encoders that read it as a string, and
        // is not counted in the size.
        m_encoder->subtitle_header = static_cast<uint8_t *>(av_mallocz(size_t(decoder->subtitle_header_size) + 1));
        if (!m_encoder->subtitle_header) {
            *message = QStringLiteral("Out of memory.");
            return false;
        }
        std::memcpy(m_encoder->subtitle_header, decoder->subtitle_header, size_t(decoder->subtitle_header_size));
        m_encoder->subtitle_header_size = decoder->subtitle_header_size;
    }
    const int result = avcodec_open2(m_encoder.get(), encoder, nullptr);
    if (result < 0) {
        *message = QStringLiteral("Its subtitles (%1) cannot be turned into %2: %3").arg(fromName, toName, FFmpegInput::message(result));
        return false;
    }
    return true;
}

bool MovieSubtitleConverter::fillParameters(AVCodecParameters *parameters) const
{
    return m_encoder && avcodec_parameters_from_context(parameters, m_encoder.get()) >= 0;
}

bool MovieSubtitleConverter::convert(int source, const AVStream *from, AVPacket *packet, qint64 milliseconds)
{
    auto found = m_decoders.find(source);
    // A decoder that fails to open is stored as null, so later cues of that source are refused
    // without another try. A source number must keep meaning the same stream.
    if (found == m_decoders.end())
        found = m_decoders.emplace(source, openDecoder(from)).first;
    AVCodecContext *decoder = found->second.get();
    if (!decoder || !m_encoder)
        return false;
    AVSubtitle cue{};
    int got = 0;
    if (avcodec_decode_subtitle2(decoder, &cue, &got, packet) < 0 || !got)
        return false;
    std::vector<uint8_t> text;
    if (cue.num_rects > 0) {
        // The encoders want the cue to start at its packet's time.
        cue.start_display_time = 0;
        // Display times are milliseconds after the packet's time: a cue shown for 2.5 seconds gets
        // 2500, and a negative length becomes 0.
        cue.end_display_time = uint32_t(std::max<qint64>(0, milliseconds));
        text.resize(cueBufferSize);
        const int size = avcodec_encode_subtitle(m_encoder.get(), text.data(), int(text.size()), &cue);
        // An encoding error gives a negative size, which becomes empty text here, so the cue is
        // still freed below before the refusal.
        text.resize(size > 0 ? size_t(size) : 0);
    }
    avsubtitle_free(&cue);
    if (text.empty())
        return false;
    AVPacket *converted = av_packet_alloc();
    if (!converted || av_new_packet(converted, int(text.size())) < 0) {
        av_packet_free(&converted);
        return false;
    }
    std::memcpy(converted->data, text.data(), text.size());
    converted->pts = packet->pts;
    converted->dts = packet->dts;
    converted->duration = packet->duration;
    converted->stream_index = packet->stream_index;
    converted->flags = AV_PKT_FLAG_KEY;
    // The old data is released first because moving a reference overwrites the destination without
    // freeing what it held.
    av_packet_unref(packet);
    av_packet_move_ref(packet, converted);
    av_packet_free(&converted);
    return true;
}

} // namespace platform
