#include "Platform/Movies/FFmpegInput.h"

#include "Platform/Files/RegularFile.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace platform {

namespace {

constexpr auto openingLimit = std::chrono::seconds(10);
// How much of a file's start is looked at to say what it holds.
constexpr qint64 sniffLength = 4096;
// The size of the buffer FFmpeg reads the file through.
constexpr int ioBufferSize = 64 * 1024;

// Whether the bytes read as text: UTF-8 without control characters other than line and
// page breaks and tabs.
bool isText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // The cut at sniffLength may split a character.
    QByteArray whole = bytes;
    while (!whole.isEmpty() && (uchar(whole.back()) & 0xC0) == 0x80)
        whole.chop(1);
    if (!whole.isEmpty() && uchar(whole.back()) >= 0xC0)
        whole.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(whole);
    if (decoder.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t') && c != QLatin1Char('\f');
    });
}

QString byteCount(qint64 bytes)
{
    return QLocale::c().toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

// For a file of the QuickTime family that did not open: whether it stops inside one of its
// boxes (the file cut short) or holds no movie box (the index of its contents).
QString quickTimeProblem(QFile &file)
{
    const qint64 size = file.size();
    qint64 offset = 0;
    bool hasMovie = false;
    for (int count = 0; count < 100000 && offset + 8 <= size; ++count) {
        if (!file.seek(offset))
            break;
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        const auto *b = reinterpret_cast<const uchar *>(header.constData());
        qint64 length = qint64(b[0]) << 24 | qint64(b[1]) << 16 | qint64(b[2]) << 8 | b[3];
        const QByteArray type = header.mid(4, 4);
        if (length == 1 && header.size() >= 16) {
            length = 0;
            for (int i = 8; i < 16; ++i)
                length = length << 8 | b[i];
        } else if (length == 0) {
            length = size - offset;
        }
        if (length < 8)
            break;
        if (type == "moov")
            hasMovie = true;
        if (length > size - offset)
            return QStringLiteral("The movie is cut short: its “%1” box runs to %2, but the file ends after %3.")
                .arg(QString::fromLatin1(type), byteCount(offset + length), byteCount(size));
        offset += length;
    }
    if (!hasMovie)
        return QStringLiteral("The movie has no index of its contents (no “moov” box); the file may be cut short.");
    return QString();
}

// What a file that FFmpeg would not open holds, as a sentence for the person who opened it.
// Read through the file's own descriptor, at the start.
QString whatWasFound(const RegularFile &opened, int code)
{
    if (code == AVERROR_EXIT)
        return QStringLiteral("Reading the file took too long.");
    const QString path = opened.path();
    QFile file;
    const int descriptor = ::dup(opened.descriptor());
    if (descriptor < 0 || ::lseek(descriptor, 0, SEEK_SET) < 0 ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int reason = errno;
        if (descriptor >= 0 && !file.isOpen())
            ::close(descriptor);
        return QStringLiteral("The file cannot be read: %1.").arg(QString::fromLocal8Bit(std::strerror(reason)));
    }
    if (file.size() == 0)
        return QStringLiteral("The file is empty.");
    const QByteArray head = file.read(sniffLength);
    QByteArray padded = head;
    padded.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    // Only what matches the contents well: the name's extension alone is what made the file
    // look like a movie in the first place.
    AVProbeData probe{};
    const QByteArray name = QFile::encodeName(path);
    probe.filename = name.constData();
    probe.buf = reinterpret_cast<unsigned char *>(padded.data());
    probe.buf_size = int(head.size());
    int score = AVPROBE_SCORE_RETRY;
    const AVInputFormat *format = av_probe_input_format2(&probe, 1, &score);
    const QString formatName = format ? QString::fromUtf8(format->long_name ? format->long_name : format->name) : QString();
    const bool allowed = format && QByteArray(FFmpegInput::allowedDemuxers).split(',').contains(QByteArray(format->name).split(',').value(0));
    if (format && !allowed)
        return QStringLiteral("The file holds %1, which is not a movie format that is opened.").arg(formatName);
    if (format && QByteArray(format->name).startsWith("mov")) {
        const QString problem = quickTimeProblem(file);
        if (!problem.isEmpty())
            return problem;
    }
    if (format)
        return QStringLiteral("The file looks like %1, but its contents are damaged (%2).").arg(formatName, FFmpegInput::message(code));
    if (isText(head))
        return QStringLiteral("The file holds text, not a movie.");
    return QStringLiteral("No movie format recognises the file’s contents, which begin with the bytes %1.")
        .arg(QString::fromLatin1(head.left(8).toHex(' ')));
}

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
    // The context leaves input it was handed to its owner; FFmpeg may have replaced the buffer.
    if (m_io) {
        av_free(m_io->buffer);
        avio_context_free(&m_io);
    }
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

int FFmpegInput::read(void *opaque, uint8_t *buffer, int size)
{
    const int descriptor = static_cast<FFmpegInput *>(opaque)->m_file->descriptor();
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, size_t(size));
        if (count > 0)
            return int(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t FFmpegInput::seek(void *opaque, int64_t offset, int whence)
{
    const int descriptor = static_cast<FFmpegInput *>(opaque)->m_file->descriptor();
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(descriptor, off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

bool FFmpegInput::open(const QString &path, QString *message)
{
    return open(RegularFile(path), message);
}

bool FFmpegInput::open(RegularFile file, QString *message)
{
    quietLibraries();
    // Only a regular file goes on: opening a pipe waits for a writer.
    if (!file.isOpen()) {
        *message = file.error().localizedDescription();
        return false;
    }
    m_file = std::make_unique<RegularFile>(std::move(file));
    auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferSize));
    m_io = buffer ? avio_alloc_context(buffer, ioBufferSize, 0, this, &FFmpegInput::read, nullptr, &FFmpegInput::seek)
                  : nullptr;
    AVFormatContext *context = m_io ? avformat_alloc_context() : nullptr;
    if (!context) {
        if (!m_io)
            av_free(buffer);
        *message = QStringLiteral("Out of memory.");
        return false;
    }
    context->pb = m_io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->interrupt_callback.callback = &FFmpegInput::interrupt;
    context->interrupt_callback.opaque = this;
    context->format_whitelist = av_strdup(allowedDemuxers);
    AVDictionary *options = nullptr;
    // Only what a demuxer opens itself still goes by name, and none may.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    allow(openingLimit);
    // The name guides the probe. The "file:" prefix keeps a path such as "concat:a|b" a file name.
    const QByteArray url = "file:" + QFile::encodeName(m_file->path());
    int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        *message = whatWasFound(*m_file, result);
        return false;
    }
    m_context = context;
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        *message = result == AVERROR_EXIT ? QStringLiteral("Reading the file took too long.")
                                          : QStringLiteral("The movie’s tracks cannot be read (%1).").arg(FFmpegInput::message(result));
        return false;
    }
    return true;
}

} // namespace platform
