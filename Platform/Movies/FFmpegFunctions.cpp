// The program's definitions of the FFmpeg functions it calls (libavformat, libavcodec,
// libavutil, libswscale, libswresample), in place of linking those libraries: each loads its
// library at its first use and calls the library's own function. FFmpeg brings some fifty
// libraries of its own (codecs, hardware decoding, network and subtitle libraries), which
// every start of the program loaded before, a start that only shows a picture too. Without
// FFmpeg no movie is opened or written (avformat_open_input and avformat_alloc_output_context2
// fail with ENOSYS), and the other functions fail plainly.

#include "Platform/Application/DeferredLibrary.h"
#include "Platform/Movies/FFmpegInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libavutil/timecode.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>

namespace {

// The handle is a function-local static: it is constructed at the first call, thread-safely, and
// every libavformat wrapper below shares it. The four accessors that follow work alike for their
// own libraries.
platform::DeferredLibrary &avformat()
{
    static platform::DeferredLibrary library(TL_AVFORMAT_LIBRARY);
    return library;
}

platform::DeferredLibrary &avcodec()
{
    static platform::DeferredLibrary library(TL_AVCODEC_LIBRARY);
    return library;
}

platform::DeferredLibrary &avutil()
{
    static platform::DeferredLibrary library(TL_AVUTIL_LIBRARY);
    return library;
}

platform::DeferredLibrary &swscale()
{
    static platform::DeferredLibrary library(TL_SWSCALE_LIBRARY);
    return library;
}

platform::DeferredLibrary &swresample()
{
    static platform::DeferredLibrary library(TL_SWRESAMPLE_LIBRARY);
    return library;
}

} // namespace

// Defined here and not beside the rest of FFmpegInput because the five library handles are visible
// only inside this file.
void platform::FFmpegInput::loadLibrariesAhead()
{
    // The list is complete before the loop starts, so all five handles exist before the first
    // loadAhead call. A library added to this file needs its accessor here too, or it loads only
    // at its first use.
    for (DeferredLibrary *library : {&avformat(), &avcodec(), &avutil(), &swscale(), &swresample()})
        library->loadAhead();
}

extern "C" {

// libavformat

const AVOutputFormat *av_guess_format(const char *short_name, const char *filename, const char *mime_type)
{
    // The pattern of all wrappers below: the macro leaves in real the library's function of the
    // same name, or null when it cannot be had. The wrapper then forwards its arguments unchanged
    // or returns a failure value of the right type.
    TL_DEFERRED_FUNCTION(avformat(), av_guess_format);
    return real ? real(short_name, filename, mime_type) : nullptr;
}

// AVERROR negates the errno value, so on Linux, where ENOSYS is 38, the result is -38 and passes
// the usual "less than 0" test. The library takes over a reference-counted packet; the fallback
// leaves it untouched, so the caller still holds it.
int av_interleaved_write_frame(AVFormatContext *s, AVPacket *pkt)
{
    TL_DEFERRED_FUNCTION(avformat(), av_interleaved_write_frame);
    return real ? real(s, pkt) : AVERROR(ENOSYS);
}

// The fallback does not write score_max. A null result is also the library's answer for unknown
// contents, and whatWasFound in FFmpegInput.cpp goes on to its text check in both cases.
const AVInputFormat *av_probe_input_format2(const AVProbeData *pd, int is_opened, int *score_max)
{
    TL_DEFERRED_FUNCTION(avformat(), av_probe_input_format2);
    return real ? real(pd, is_opened, score_max) : nullptr;
}

// ENOSYS differs from AVERROR_EOF, so a reading loop that tells the two apart does not take a
// missing library for the regular end of the file.
int av_read_frame(AVFormatContext *s, AVPacket *pkt)
{
    TL_DEFERRED_FUNCTION(avformat(), av_read_frame);
    return real ? real(s, pkt) : AVERROR(ENOSYS);
}

int av_seek_frame(AVFormatContext *s, int stream_index, int64_t timestamp, int flags)
{
    TL_DEFERRED_FUNCTION(avformat(), av_seek_frame);
    return real ? real(s, stream_index, timestamp, flags) : AVERROR(ENOSYS);
}

// Null also means that the stream has no such data, and size stays unwritten in the fallback.
// FFmpegInput::quarterTurns passes no size and reads null as an unrotated picture.
uint8_t *av_stream_get_side_data(const AVStream *stream, enum AVPacketSideDataType type, size_t *size)
{
    TL_DEFERRED_FUNCTION(avformat(), av_stream_get_side_data);
    return real ? real(stream, type, size) : nullptr;
}

uint8_t *av_stream_new_side_data(AVStream *stream, enum AVPacketSideDataType type, size_t size)
{
    TL_DEFERRED_FUNCTION(avformat(), av_stream_new_side_data);
    return real ? real(stream, type, size) : nullptr;
}

int av_write_trailer(AVFormatContext *s)
{
    TL_DEFERRED_FUNCTION(avformat(), av_write_trailer);
    return real ? real(s) : AVERROR(ENOSYS);
}

// FFmpegInput::open checks for null before it sets any field of the context.
AVFormatContext *avformat_alloc_context(void)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_alloc_context);
    return real ? real() : nullptr;
}

// The fallback leaves *ctx as the caller had it, so the result has to be checked before the
// pointer is used.
int avformat_alloc_output_context2(AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name,
                                   const char *filename)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_alloc_output_context2);
    return real ? real(ctx, oformat, format_name, filename) : AVERROR(ENOSYS);
}

// A context comes from this same library, so without it there is nothing to close. The library
// sets the caller's pointer to null; the fallback does not touch it.
void avformat_close_input(AVFormatContext **s)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_close_input);
    if (real)
        real(s);
}

int avformat_find_stream_info(AVFormatContext *ic, AVDictionary **options)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_find_stream_info);
    return real ? real(ic, options) : AVERROR(ENOSYS);
}

void avformat_free_context(AVFormatContext *s)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_free_context);
    if (real)
        real(s);
}

// Null is also the library's answer when the index has no matching entry, so callers need no
// separate case for a missing library.
const AVIndexEntry *avformat_index_get_entry_from_timestamp(AVStream *st, int64_t wanted_timestamp, int flags)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_index_get_entry_from_timestamp);
    return real ? real(st, wanted_timestamp, flags) : nullptr;
}

AVStream *avformat_new_stream(AVFormatContext *s, const AVCodec *c)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_new_stream);
    return real ? real(s, c) : nullptr;
}

// Neither *ps nor *options changes in the fallback. The caller frees the options after success and
// failure alike, as FFmpegInput::open does with av_dict_free right after this call.
int avformat_open_input(AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_open_input);
    return real ? real(ps, url, fmt, options) : AVERROR(ENOSYS);
}

// The library answers 1 for a codec that fits and 0 for one that does not. The fallback is
// negative and so counts as true in a plain condition; compare the result with 0 to rule it out.
int avformat_query_codec(const AVOutputFormat *ofmt, enum AVCodecID codec_id, int std_compliance)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_query_codec);
    return real ? real(ofmt, codec_id, std_compliance) : AVERROR(ENOSYS);
}

int avformat_write_header(AVFormatContext *s, AVDictionary **options)
{
    TL_DEFERRED_FUNCTION(avformat(), avformat_write_header);
    return real ? real(s, options) : AVERROR(ENOSYS);
}

// When null comes back, the buffer still belongs to the caller, and FFmpegInput::open frees it
// with av_free. The three callbacks get opaque as their first argument, which is how the static
// read and seek functions of FFmpegInput find their object.
AVIOContext *avio_alloc_context(unsigned char *buffer, int buffer_size, int write_flag, void *opaque,
                                int (*read_packet)(void *opaque, uint8_t *buf, int buf_size),
                                int (*write_packet)(void *opaque, uint8_t *buf, int buf_size),
                                int64_t (*seek)(void *opaque, int64_t offset, int whence))
{
    TL_DEFERRED_FUNCTION(avformat(), avio_alloc_context);
    return real ? real(buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek) : nullptr;
}

// Frees the context but not its buffer, so the destructor of FFmpegInput frees m_io->buffer first,
// while the context can still be read.
void avio_context_free(AVIOContext **s)
{
    TL_DEFERRED_FUNCTION(avformat(), avio_context_free);
    if (real)
        real(s);
}

int avio_closep(AVIOContext **s)
{
    TL_DEFERRED_FUNCTION(avformat(), avio_closep);
    return real ? real(s) : AVERROR(ENOSYS);
}

int avio_open(AVIOContext **s, const char *url, int flags)
{
    TL_DEFERRED_FUNCTION(avformat(), avio_open);
    return real ? real(s, url, flags) : AVERROR(ENOSYS);
}

// libavcodec

int av_new_packet(AVPacket *pkt, int size)
{
    // The packet functions are exported by libavcodec, although libavformat fills packets too. The
    // accessor in each wrapper must name the library that exports the function, or the lookup
    // finds nothing.
    TL_DEFERRED_FUNCTION(avcodec(), av_new_packet);
    return real ? real(pkt, size) : AVERROR(ENOSYS);
}

AVPacket *av_packet_alloc(void)
{
    TL_DEFERRED_FUNCTION(avcodec(), av_packet_alloc);
    return real ? real() : nullptr;
}

// Does nothing without the library, which is enough: av_packet_alloc then returned null, so no
// packet exists.
void av_packet_free(AVPacket **pkt)
{
    TL_DEFERRED_FUNCTION(avcodec(), av_packet_free);
    if (real)
        real(pkt);
}

// In the fallback the data stays with src and dst keeps its old contents.
void av_packet_move_ref(AVPacket *dst, AVPacket *src)
{
    TL_DEFERRED_FUNCTION(avcodec(), av_packet_move_ref);
    if (real)
        real(dst, src);
}

// Converts the packet's times between time bases: 45000 in units of 1/90000 becomes 500 in units
// of 1/1000. The fallback leaves 45000 standing, and the void result cannot tell the caller so.
void av_packet_rescale_ts(AVPacket *pkt, AVRational tb_src, AVRational tb_dst)
{
    TL_DEFERRED_FUNCTION(avcodec(), av_packet_rescale_ts);
    if (real)
        real(pkt, tb_src, tb_dst);
}

void av_packet_unref(AVPacket *pkt)
{
    TL_DEFERRED_FUNCTION(avcodec(), av_packet_unref);
    if (real)
        real(pkt);
}

AVCodecContext *avcodec_alloc_context3(const AVCodec *codec)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_alloc_context3);
    return real ? real(codec) : nullptr;
}

// The fallback does not write *got_sub_ptr, so the caller must check the result first or start the
// flag at 0.
int avcodec_decode_subtitle2(AVCodecContext *avctx, AVSubtitle *sub, int *got_sub_ptr, AVPacket *avpkt)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_decode_subtitle2);
    return real ? real(avctx, sub, got_sub_ptr, avpkt) : AVERROR(ENOSYS);
}

const AVCodecDescriptor *avcodec_descriptor_get(enum AVCodecID id)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_descriptor_get);
    return real ? real(id) : nullptr;
}

// A successful result is the number of bytes written to buf, so the negative fallback cannot be
// mistaken for a length.
int avcodec_encode_subtitle(AVCodecContext *avctx, uint8_t *buf, int buf_size, const AVSubtitle *sub)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_encode_subtitle);
    return real ? real(avctx, buf, buf_size, sub) : AVERROR(ENOSYS);
}

// Null is what the library returns for a codec it has no decoder for, so a missing library looks
// like an unsupported codec. The same holds for the two encoder lookups below.
const AVCodec *avcodec_find_decoder(enum AVCodecID id)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_find_decoder);
    return real ? real(id) : nullptr;
}

const AVCodec *avcodec_find_encoder(enum AVCodecID id)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_find_encoder);
    return real ? real(id) : nullptr;
}

const AVCodec *avcodec_find_encoder_by_name(const char *name)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_find_encoder_by_name);
    return real ? real(name) : nullptr;
}

void avcodec_flush_buffers(AVCodecContext *avctx)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_flush_buffers);
    if (real)
        real(avctx);
}

void avcodec_free_context(AVCodecContext **avctx)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_free_context);
    if (real)
        real(avctx);
}

// As with avformat_open_input, the options stay as they were in the fallback and remain the
// caller's to free.
int avcodec_open2(AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_open2);
    return real ? real(avctx, codec, options) : AVERROR(ENOSYS);
}

int avcodec_parameters_copy(AVCodecParameters *dst, const AVCodecParameters *src)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_parameters_copy);
    return real ? real(dst, src) : AVERROR(ENOSYS);
}

int avcodec_parameters_from_context(AVCodecParameters *par, const AVCodecContext *codec)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_parameters_from_context);
    return real ? real(par, codec) : AVERROR(ENOSYS);
}

int avcodec_parameters_to_context(AVCodecContext *codec, const AVCodecParameters *par)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_parameters_to_context);
    return real ? real(codec, par) : AVERROR(ENOSYS);
}

// The decoding loop ends on this fallback only if it treats errors other than AVERROR(EAGAIN) and
// AVERROR_EOF as final: EAGAIN asks for more input, EOF says that the decoder is drained, and
// ENOSYS is neither.
int avcodec_receive_frame(AVCodecContext *avctx, AVFrame *frame)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_receive_frame);
    return real ? real(avctx, frame) : AVERROR(ENOSYS);
}

int avcodec_receive_packet(AVCodecContext *avctx, AVPacket *avpkt)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_receive_packet);
    return real ? real(avctx, avpkt) : AVERROR(ENOSYS);
}

int avcodec_send_frame(AVCodecContext *avctx, const AVFrame *frame)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_send_frame);
    return real ? real(avctx, frame) : AVERROR(ENOSYS);
}

// The packet remains the caller's in both branches, since the library takes its own reference. A
// null packet is passed on unchanged, as it tells the decoder to drain.
int avcodec_send_packet(AVCodecContext *avctx, const AVPacket *avpkt)
{
    TL_DEFERRED_FUNCTION(avcodec(), avcodec_send_packet);
    return real ? real(avctx, avpkt) : AVERROR(ENOSYS);
}

// Releases what the subtitle holds, not the structure itself, which belongs to the caller.
void avsubtitle_free(AVSubtitle *sub)
{
    TL_DEFERRED_FUNCTION(avcodec(), avsubtitle_free);
    if (real)
        real(sub);
}

// libavutil

AVAudioFifo *av_audio_fifo_alloc(enum AVSampleFormat sample_fmt, int channels, int nb_samples)
{
    TL_DEFERRED_FUNCTION(avutil(), av_audio_fifo_alloc);
    return real ? real(sample_fmt, channels, nb_samples) : nullptr;
}

void av_audio_fifo_free(AVAudioFifo *af)
{
    TL_DEFERRED_FUNCTION(avutil(), av_audio_fifo_free);
    if (real)
        real(af);
}

// Success gives the number of samples read, which may be fewer than asked for; a negative value
// means that data was not filled.
int av_audio_fifo_read(AVAudioFifo *af, void **data, int nb_samples)
{
    TL_DEFERRED_FUNCTION(avutil(), av_audio_fifo_read);
    return real ? real(af, data, nb_samples) : AVERROR(ENOSYS);
}

// The fallback is negative, not 0, so a loop that runs while the size reaches a frame's length
// ends at once. Do not turn the result into an unsigned number before checking it.
int av_audio_fifo_size(AVAudioFifo *af)
{
    TL_DEFERRED_FUNCTION(avutil(), av_audio_fifo_size);
    return real ? real(af) : AVERROR(ENOSYS);
}

int av_audio_fifo_write(AVAudioFifo *af, void **data, int nb_samples)
{
    TL_DEFERRED_FUNCTION(avutil(), av_audio_fifo_write);
    return real ? real(af, data, nb_samples) : AVERROR(ENOSYS);
}

int av_channel_layout_copy(AVChannelLayout *dst, const AVChannelLayout *src)
{
    TL_DEFERRED_FUNCTION(avutil(), av_channel_layout_copy);
    return real ? real(dst, src) : AVERROR(ENOSYS);
}

// Returns nothing, so in the fallback the layout keeps whatever the caller put there. Initialise
// it before the call if it is read afterwards.
void av_channel_layout_default(AVChannelLayout *ch_layout, int nb_channels)
{
    TL_DEFERRED_FUNCTION(avutil(), av_channel_layout_default);
    if (real)
        real(ch_layout, nb_channels);
}

void av_channel_layout_uninit(AVChannelLayout *channel_layout)
{
    TL_DEFERRED_FUNCTION(avutil(), av_channel_layout_uninit);
    if (real)
        real(channel_layout);
}

// Accepts a pointer to a null dictionary, which is what the caller has left when av_dict_set could
// not add anything.
void av_dict_free(AVDictionary **m)
{
    TL_DEFERRED_FUNCTION(avutil(), av_dict_free);
    if (real)
        real(m);
}

// Null is also the end of an iteration that passes the previous entry as prev, so such a loop runs
// zero times without the library.
AVDictionaryEntry *av_dict_get(const AVDictionary *m, const char *key, const AVDictionaryEntry *prev, int flags)
{
    TL_DEFERRED_FUNCTION(avutil(), av_dict_get);
    return real ? real(m, key, prev, flags) : nullptr;
}

// Creates the dictionary when *pm is null. The fallback leaves *pm alone, so a null dictionary
// stays null.
int av_dict_set(AVDictionary **pm, const char *key, const char *value, int flags)
{
    TL_DEFERRED_FUNCTION(avutil(), av_dict_set);
    return real ? real(pm, key, value, flags) : AVERROR(ENOSYS);
}

// There is no error code to return, so the fallback is the angle of an unrotated picture.
// FFmpegInput::quarterTurns negates the angle and rounds it to quarters: 90 becomes -90, then -1,
// then 3 turns, while 0.0 gives 0.
double av_display_rotation_get(const int32_t matrix[9])
{
    TL_DEFERRED_FUNCTION(avutil(), av_display_rotation_get);
    return real ? real(matrix) : 0.0;
}

// This variant keeps the existing array when it cannot grow. The fallback agrees with that: array
// and count stay unchanged, and elem remains the caller's to free.
int av_dynarray_add_nofree(void *tab_ptr, int *nb_ptr, void *elem)
{
    TL_DEFERRED_FUNCTION(avutil(), av_dynarray_add_nofree);
    return real ? real(tab_ptr, nb_ptr, elem) : AVERROR(ENOSYS);
}

AVFrame *av_frame_alloc(void)
{
    TL_DEFERRED_FUNCTION(avutil(), av_frame_alloc);
    return real ? real() : nullptr;
}

void av_frame_free(AVFrame **frame)
{
    TL_DEFERRED_FUNCTION(avutil(), av_frame_free);
    if (real)
        real(frame);
}

int av_frame_get_buffer(AVFrame *frame, int align)
{
    TL_DEFERRED_FUNCTION(avutil(), av_frame_get_buffer);
    return real ? real(frame, align) : AVERROR(ENOSYS);
}

// As with av_packet_move_ref, nothing moves in the fallback: src keeps its buffers.
void av_frame_move_ref(AVFrame *dst, AVFrame *src)
{
    TL_DEFERRED_FUNCTION(avutil(), av_frame_move_ref);
    if (real)
        real(dst, src);
}

void av_frame_unref(AVFrame *frame)
{
    TL_DEFERRED_FUNCTION(avutil(), av_frame_unref);
    if (real)
        real(frame);
}

// Memory from av_malloc, av_mallocz and av_strdup has to come back through here and not through
// free, because FFmpeg may allocate it in its own way. Without the library those three return
// null, so there is nothing to release.
void av_free(void *ptr)
{
    TL_DEFERRED_FUNCTION(avutil(), av_free);
    if (real)
        real(ptr);
}

// FFmpegInput::quietLibraries makes this call once, at the start of open, so opening a movie loads
// libavutil here unless it was loaded before.
void av_log_set_level(int level)
{
    TL_DEFERRED_FUNCTION(avutil(), av_log_set_level);
    if (real)
        real(level);
}

void *av_malloc(size_t size)
{
    TL_DEFERRED_FUNCTION(avutil(), av_malloc);
    return real ? real(size) : nullptr;
}

void *av_mallocz(size_t size)
{
    TL_DEFERRED_FUNCTION(avutil(), av_mallocz);
    return real ? real(size) : nullptr;
}

int av_opt_set(void *obj, const char *name, const char *val, int search_flags)
{
    TL_DEFERRED_FUNCTION(avutil(), av_opt_set);
    return real ? real(obj, name, val, search_flags) : AVERROR(ENOSYS);
}

// Computes a * b / c without overflow in the product, rounding to nearest: 3, 1000 and 25 give
// 120. The fallback 0 is a valid time too, so a missing library has to be noticed when opening,
// not here.
int64_t av_rescale(int64_t a, int64_t b, int64_t c)
{
    TL_DEFERRED_FUNCTION(avutil(), av_rescale);
    return real ? real(a, b, c) : 0;
}

// The same with time bases: 50 in units of 1/25 is 2000 in units of 1/1000.
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq)
{
    TL_DEFERRED_FUNCTION(avutil(), av_rescale_q);
    return real ? real(a, bq, cq) : 0;
}

// The caller picks the rounding: 1 in units of 1/3 becomes 1 whole second with AV_ROUND_UP and 0
// with AV_ROUND_DOWN.
int64_t av_rescale_q_rnd(int64_t a, AVRational bq, AVRational cq, enum AVRounding rnd)
{
    TL_DEFERRED_FUNCTION(avutil(), av_rescale_q_rnd);
    return real ? real(a, bq, cq, rnd) : 0;
}

int av_samples_set_silence(uint8_t **audio_data, int offset, int nb_samples, int nb_channels,
                           enum AVSampleFormat sample_fmt)
{
    TL_DEFERRED_FUNCTION(avutil(), av_samples_set_silence);
    return real ? real(audio_data, offset, nb_samples, nb_channels, sample_fmt) : AVERROR(ENOSYS);
}

// The copy comes from FFmpeg's allocator, as it must for strings that FFmpeg later frees itself,
// such as the format_whitelist that FFmpegInput::open sets.
char *av_strdup(const char *s)
{
    TL_DEFERRED_FUNCTION(avutil(), av_strdup);
    return real ? real(s) : nullptr;
}

// Unlike the other wrappers, this one does part of the work without the library, so that an error
// can still be shown as text.
int av_strerror(int errnum, char *errbuf, size_t errbuf_size)
{
    TL_DEFERRED_FUNCTION(avutil(), av_strerror);
    if (real)
        return real(errnum, errbuf, errbuf_size);
    // A null or zero-length buffer is left alone. Otherwise snprintf cuts the text to fit and ends
    // it with a zero; the whole text needs 24 bytes.
    if (errbuf && errbuf_size > 0)
        std::snprintf(errbuf, errbuf_size, "FFmpeg is not installed");
    // Still a failure, as when the library does not know a code, but the buffer holds usable text.
    // FFmpegInput::message ignores the result and reads the buffer.
    return AVERROR(ENOSYS);
}

int av_timecode_init_from_string(AVTimecode *tc, AVRational rate, const char *str, void *log_ctx)
{
    TL_DEFERRED_FUNCTION(avutil(), av_timecode_init_from_string);
    return real ? real(tc, rate, str, log_ctx) : AVERROR(ENOSYS);
}

// The library returns buf itself. In the fallback buf is not written, so use the returned pointer
// and not the buffer.
char *av_timecode_make_string(const AVTimecode *tc, char *buf, int framenum)
{
    TL_DEFERRED_FUNCTION(avutil(), av_timecode_make_string);
    return real ? real(tc, buf, framenum) : nullptr;
}

// libswscale

void sws_freeContext(struct SwsContext *swsContext)
{
    TL_DEFERRED_FUNCTION(swscale(), sws_freeContext);
    if (real)
        real(swsContext);
}

// The library may hand back the context it was given, or free it and make another when sizes or
// formats differ, so the caller must replace its pointer with the result. In the fallback there is
// no earlier context to lose.
struct SwsContext *sws_getCachedContext(struct SwsContext *context, int srcW, int srcH, enum AVPixelFormat srcFormat,
                                        int dstW, int dstH, enum AVPixelFormat dstFormat, int flags,
                                        SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param)
{
    TL_DEFERRED_FUNCTION(swscale(), sws_getCachedContext);
    return real ? real(context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param) : nullptr;
}

// Success gives the height of the written slice. After the negative fallback, dst holds whatever
// it held before.
int sws_scale(struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY,
              int srcSliceH, uint8_t *const dst[], const int dstStride[])
{
    TL_DEFERRED_FUNCTION(swscale(), sws_scale);
    return real ? real(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride) : AVERROR(ENOSYS);
}

// libswresample

int swr_alloc_set_opts2(struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt,
                        int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt,
                        int in_sample_rate, int log_offset, void *log_ctx)
{
    // The fallback leaves *ps unwritten, so a pointer that starts as null stays null and can go to
    // swr_free.
    TL_DEFERRED_FUNCTION(swresample(), swr_alloc_set_opts2);
    return real ? real(ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx) : AVERROR(ENOSYS);
}

// Success gives the samples written per channel. Null input is passed on, since it makes the
// library flush what it has buffered.
int swr_convert(struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in, int in_count)
{
    TL_DEFERRED_FUNCTION(swresample(), swr_convert);
    return real ? real(s, out, out_count, in, in_count) : AVERROR(ENOSYS);
}

void swr_free(struct SwrContext **s)
{
    TL_DEFERRED_FUNCTION(swresample(), swr_free);
    if (real)
        real(s);
}

// Gives an upper bound used to size the output before swr_convert; check for a negative value
// before allocating from it.
int swr_get_out_samples(struct SwrContext *s, int in_samples)
{
    TL_DEFERRED_FUNCTION(swresample(), swr_get_out_samples);
    return real ? real(s, in_samples) : AVERROR(ENOSYS);
}

// Comes after swr_alloc_set_opts2 and before the first swr_convert, because the options take
// effect here.
int swr_init(struct SwrContext *s)
{
    TL_DEFERRED_FUNCTION(swresample(), swr_init);
    return real ? real(s) : AVERROR(ENOSYS);
}

} // extern "C"
