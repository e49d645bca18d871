/*
 * Encodes a movie's pictures on a thread of its own, so that decoding and filtering can go on
 * meanwhile. push() hands frames through a short queue to run(), which passes each to encode() and
 * its packets to the write callback, on that thread. A null entry marks the end of the stream. One
 * mutex guards the queue and the flags, and one condition variable wakes both sides. Packets still
 * inside the codec come out only through finish(); destroying the encoder without it drops them.
 */
#include "Platform/Movies/MovieFrameEncoder.h"

#include "Platform/Movies/FFmpegInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace platform {

namespace {

// Enough to keep the encoder fed across the uneven times of decoding and filtering; each
// picture held is a whole decoded frame.
constexpr size_t queueDepth = 4;

} // namespace

// The thread starts within the initializer list, so whatever run() uses must be initialized before
// m_thread.
MovieFrameEncoder::MovieFrameEncoder(AVCodecContext *codec, Write write)
    : m_codec(codec), m_write(std::move(write)), m_thread([this] { run(); })
{
}

MovieFrameEncoder::~MovieFrameEncoder()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (AVFrame *frame : m_queue)
        av_frame_free(&frame);
}

bool MovieFrameEncoder::push(AVFrame *frame, QString *message)
{
    AVFrame *queued = av_frame_alloc();
    if (!queued) {
        *message = QStringLiteral("Out of memory.");
        return false;
    }
    // Takes over the frame's buffers and leaves the caller's frame blank, even when the push is
    // then refused below.
    av_frame_move_ref(queued, frame);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failed || m_ended || m_queue.size() < queueDepth; });
    if (m_failed || m_ended) {
        av_frame_free(&queued);
        *message = m_failed ? m_message : QStringLiteral("The movie's encoding has ended.");
        return false;
    }
    m_queue.push_back(queued);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool MovieFrameEncoder::finish(QString *message)
{
    {
        const std::lock_guard lock(m_mutex);
        // The marker goes behind the frames still waiting and ignores queueDepth, so this never
        // blocks on a full queue. Once run() has ended nobody would take it.
        if (!m_ended)
            m_queue.push_back(nullptr);
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Read without the lock, as the thread has been joined.
    if (m_failed)
        *message = m_message;
    return !m_failed;
}

void MovieFrameEncoder::run()
{
    for (;;) {
        AVFrame *frame = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping wins over waiting frames; the destructor frees those after the join.
            if (m_stopping)
                break;
            frame = m_queue.front();
            m_queue.pop_front();
        }
        m_changed.notify_all();
        QString message;
        const bool atEnd = !frame;
        const bool ok = encode(m_codec, frame, m_write, &message);
        av_frame_free(&frame);
        if (!ok) {
            const std::lock_guard lock(m_mutex);
            m_failed = true;
            m_message = message;
            break;
        }
        if (atEnd)
            break;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool MovieFrameEncoder::encode(AVCodecContext *codec, AVFrame *frame, const Write &write, QString *message)
{
    // A frame the codec does not take (it wants its output read first, or it has ended) is a
    // failure, not a frame quietly left out.
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
        *message = FFmpegInput::message(result);
        return false;
    }
    AVPacket *packet = av_packet_alloc();
    if (!packet) {
        *message = QStringLiteral("Out of memory.");
        return false;
    }
    bool written = true;
    while (written && result >= 0) {
        result = avcodec_receive_packet(codec, packet);
        if (result >= 0) {
            written = write(packet, message);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    if (!written)
        return false;
    // EAGAIN means the codec wants another frame first, EOF that the null frame has flushed it.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return true;
    *message = FFmpegInput::message(result);
    return false;
}

} // namespace platform
