/*
 * Drives MovieFrameEncoder with a real libx264 context and grey pictures made in memory. Each test
 * opens a codec, pushes numbered pictures and counts the packets that reach the write callback.
 * The codec and the variables the callback captures are declared before the encoder, so they are
 * destroyed after it and outlive its use of them.
 */
#include "tests/Platform/Movies/MovieFrameEncoderTest.h"

#include "Platform/Movies/MovieFrameEncoder.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

using platform::MovieFrameEncoder;

namespace {

struct CodecDeleter
{
    // avcodec_free_context takes the address of a pointer and sets it to null; here that is the
    // parameter, a copy of the one unique_ptr held.
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

constexpr int width = 64;
constexpr int height = 48;

// An H.264 encoder with B-frames and frame threads: it holds pictures back until it is flushed.
Codec openEncoder()
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    // An FFmpeg built without libx264 finds no encoder, which ends as a null codec that the tests
    // refuse.
    Codec codec(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    if (!codec)
        return nullptr;
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so the picture number serves as its pts.
    codec->time_base = AVRational{1, 25};
    codec->thread_count = 2;
    codec->max_b_frames = 3;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return nullptr;
    return codec;
}

// Picture n: a grey that steps from one picture to the next, shown at n.
Frame picture(int n)
{
    Frame frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Luma runs from 16 to 212 and starts again every 50 pictures: n = 49 gives 212, n = 50 gives
    // 16. Chroma stays at 128, which is no colour.
    const int values[3] = {16 + 4 * (n % 50), 128, 128};
    for (int plane = 0; plane < 3; ++plane) {
        // In 4:2:0 the two chroma planes have half the rows and half the width.
        const int rows = plane == 0 ? height : height / 2;
        for (int row = 0; row < rows; ++row)
            std::memset(frame->data[plane] + row * frame->linesize[plane], values[plane], size_t(plane == 0 ? width : width / 2));
    }
    frame->pts = n;
    return frame;
}

} // namespace

void MovieFrameEncoderTest::encodesEveryPictureAndFlushesAtTheEnd()
{
    const Codec codec = openEncoder();
    QVERIFY(codec);
    std::vector<int64_t> written;
    bool otherThread = false;
    const auto caller = std::this_thread::get_id();
    MovieFrameEncoder encoder(codec.get(), [&](AVPacket *packet, QString *) {
        // B-frames make packets arrive in decoding order, so the list is sorted before it is
        // compared.
        written.push_back(packet->pts);
        otherThread = std::this_thread::get_id() != caller;
        return true;
    });
    constexpr int count = 30;
    QString message;
    for (int n = 0; n < count; ++n) {
        Frame frame = picture(n);
        QVERIFY(frame);
        QVERIFY2(encoder.push(frame.get(), &message), qPrintable(message));
        QVERIFY(!frame->buf[0]); // the reference went to the queue
    }
    QVERIFY2(encoder.finish(&message), qPrintable(message));
    QVERIFY(otherThread);
    // Every picture once, those held back by the encoder included.
    std::sort(written.begin(), written.end());
    QCOMPARE(int(written.size()), count);
    for (int n = 0; n < count; ++n)
        QCOMPARE(written[size_t(n)], int64_t(n));
}

void MovieFrameEncoderTest::aFailedWriteStopsTheEncoding()
{
    const Codec codec = openEncoder();
    QVERIFY(codec);
    int writes = 0;
    MovieFrameEncoder encoder(codec.get(), [&](AVPacket *, QString *message) {
        // The first two packets are taken and the third is refused.
        if (++writes < 3)
            return true;
        *message = QStringLiteral("The disk is full.");
        return false;
    });
    // The failure reaches a later push; pictures pushed after it are refused.
    QString message;
    int n = 0;
    bool refused = false;
    // The bound ends the test if no push is ever refused.
    for (; n < 1000 && !refused; ++n) {
        Frame frame = picture(n);
        refused = !encoder.push(frame.get(), &message);
    }
    QVERIFY(refused);
    QCOMPARE(message, QStringLiteral("The disk is full."));
    // After its first false the callback is not called again.
    QCOMPARE(writes, 3);
    // Cleared so that finish has to give the reason itself.
    message.clear();
    QVERIFY(!encoder.finish(&message));
    QCOMPARE(message, QStringLiteral("The disk is full."));
}

void MovieFrameEncoderTest::stopsWithPicturesStillQueued()
{
    const Codec codec = openEncoder();
    QVERIFY(codec);
    int writes = 0;
    {
        MovieFrameEncoder encoder(codec.get(), [&](AVPacket *, QString *) {
            ++writes;
            return true;
        });
        QString message;
        for (int n = 0; n < 8; ++n) {
            Frame frame = picture(n);
            QVERIFY(encoder.push(frame.get(), &message));
        }
        // Gone without finish, as when an export is stopped: nothing is flushed, nothing leaks.
    }
    // The encoder holds pictures back until a flush, so fewer than the eight pushed were written.
    QVERIFY(writes < 8);
}
