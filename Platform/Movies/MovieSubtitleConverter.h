#pragma once

#include <QString>

#include <map>
#include <memory>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVPacket;
struct AVStream;

namespace platform {

// Rewrites text subtitles of one codec as another (SubRip, ASS or WebVTT cues as the
// MPEG-4 timed text QuickTime and MPEG-4 files take, or the other way for Matroska), cue by
// cue, for a container that cannot hold the source's kind. The text and the cues' times are
// kept; styling goes as far as the target codec carries it. Picture subtitles cannot be
// converted without loss and are refused. One converter serves one written track, whose cues
// may come from several source files.
class MovieSubtitleConverter
{
public:
    MovieSubtitleConverter();
    ~MovieSubtitleConverter();
    MovieSubtitleConverter(const MovieSubtitleConverter &) = delete;
    MovieSubtitleConverter &operator=(const MovieSubtitleConverter &) = delete;

    // Whether cues of the codec are text that converts.
    static bool isText(AVCodecID codec);

    // Prepares the target codec with the styles of the first source stream; false with the
    // reason when either codec is not text or FFmpeg cannot convert.
    [[nodiscard]] bool open(AVCodecID target, const AVStream *first, QString *message);
    // The written track's codec parameters; after open().
    bool fillParameters(AVCodecParameters *parameters) const;

    // Replaces the packet's cue (from the stream of the source, counted by the caller) with
    // the same cue in the target codec, lasting milliseconds; the packet's times stay. False
    // when the packet holds no cue to write (an empty or undecodable one): drop it.
    bool convert(int source, const AVStream *from, AVPacket *packet, qint64 milliseconds);

private:
    struct CodecFree { void operator()(AVCodecContext *context) const; };
    using Context = std::unique_ptr<AVCodecContext, CodecFree>;

    static Context openDecoder(const AVStream *stream);

    Context m_encoder;
    std::map<int, Context> m_decoders;
};

} // namespace platform
