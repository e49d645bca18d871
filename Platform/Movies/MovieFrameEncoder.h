#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace platform {

// Encodes pictures on a thread of its own, so that decoding and filtering the next pictures go
// on while the encoder's own threads wait for each other: the encoder's calls block until a
// frame thread is free. Pictures queue up to a few deep; the packets go to a callback, on the
// encoder's thread, in the encoder's order. The codec context belongs to the thread from the
// first push until finish() (or the destructor) returns.
class MovieFrameEncoder
{
public:
    // Writes one packet (at the codec's time base); false ends the encoding with the message.
    using Write = std::function<bool(AVPacket *packet, QString *message)>;

    MovieFrameEncoder(AVCodecContext *codec, Write write);
    // Stops the thread without flushing the encoder: a write that failed or was cancelled.
    ~MovieFrameEncoder();

    MovieFrameEncoder(const MovieFrameEncoder &) = delete;
    MovieFrameEncoder &operator=(const MovieFrameEncoder &) = delete;

    // Queues the picture, taking its reference; waits while the queue is full. False once the
    // encoding failed, with its message.
    [[nodiscard]] bool push(AVFrame *frame, QString *message);
    // Encodes what is queued, flushes the encoder and ends the thread; false when the encoding
    // failed, with its message.
    [[nodiscard]] bool finish(QString *message);

    // Sends a frame (nullptr: the end) to the codec and writes what it gives back, on the
    // caller's thread: the one way pictures and sound are encoded.
    [[nodiscard]] static bool encode(AVCodecContext *codec, AVFrame *frame, const Write &write, QString *message);

private:
    void run();

    AVCodecContext *m_codec;
    Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<AVFrame *> m_queue; // nullptr at the end: flush
    bool m_stopping = false;
    bool m_ended = false;  // the thread returned
    bool m_failed = false;
    QString m_message;
    std::thread m_thread;
};

} // namespace platform
