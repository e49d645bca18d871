#pragma once

#include <QString>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

struct AVFilterGraph;
struct AVFilterContext;

namespace platform {

// A chain of FFmpeg's video filters ("hflip,transpose=clock,scale=640:480") that decoded
// pictures go through one at a time. The chain is made for the size and pixel format of the
// first picture and made again when a later one differs. Used by the movie writer; not
// thread-safe.
class MovieFrameFilter
{
public:
    MovieFrameFilter(const QString &chain, AVRational timeBase);
    ~MovieFrameFilter();
    MovieFrameFilter(const MovieFrameFilter &) = delete;
    MovieFrameFilter &operator=(const MovieFrameFilter &) = delete;

    // Sends one picture in (its pts in the time base); false with FFmpeg's message.
    [[nodiscard]] bool push(AVFrame *frame, QString *message);
    // The next picture out into frame; false when none is ready.
    bool pull(AVFrame *frame);

private:
    [[nodiscard]] bool build(const AVFrame *frame, QString *message);
    void reset();

    QString m_chain;
    AVRational m_timeBase;
    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_sink = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
};

} // namespace platform
