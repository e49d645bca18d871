/*
 * Runs pictures through an FFmpeg filter graph with a buffer source at one end and a buffer sink
 * at the other. push() builds the graph when there is none or the picture's size or format
 * changed, then feeds the source; pull() takes results from the sink. Rebuilding frees the old
 * graph with whatever it still holds, so pull until false before pushing a different kind of
 * picture.
 */
#include "Platform/Movies/MovieFrameFilter.h"

#include "Platform/Movies/FFmpegInput.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace platform {

MovieFrameFilter::MovieFrameFilter(const QString &chain, AVRational timeBase) : m_chain(chain), m_timeBase(timeBase)
{
}

MovieFrameFilter::~MovieFrameFilter()
{
    reset();
}

void MovieFrameFilter::reset()
{
    // Freeing the graph also frees its filter contexts and nulls m_graph; the two pointers below
    // would otherwise dangle.
    avfilter_graph_free(&m_graph);
    m_source = nullptr;
    m_sink = nullptr;
}

bool MovieFrameFilter::build(const AVFrame *frame, QString *message)
{
    reset();
    m_graph = avfilter_graph_alloc();
    if (!m_graph) {
        *message = QStringLiteral("Out of memory.");
        return false;
    }
    // An unknown aspect ratio (0/1) counts as square pixels.
    const AVRational aspect = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational{1, 1};
    // A 640 by 480 picture of format 0 at time base 1/600 gives
    // "video_size=640x480:pix_fmt=0:time_base=1/600:pixel_aspect=1/1".
    const QByteArray arguments = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                     .arg(frame->width)
                                     .arg(frame->height)
                                     .arg(frame->format)
                                     .arg(m_timeBase.num)
                                     .arg(m_timeBase.den)
                                     .arg(aspect.num)
                                     .arg(aspect.den)
                                     .toLatin1();
    int result = avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", arguments.constData(), nullptr, m_graph);
    if (result >= 0)
        result = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, m_graph);
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    if (result >= 0 && outputs && inputs) {
        // Named from the chain's surroundings: the source's output feeds the chain's input. The
        // names are duplicated because avfilter_inout_free() frees them.
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
        // FFmpeg's "null" filter passes pictures through unchanged.
        const QByteArray chain = (m_chain.isEmpty() ? QStringLiteral("null") : m_chain).toLatin1();
        result = avfilter_graph_parse_ptr(m_graph, chain.constData(), &inputs, &outputs, nullptr);
        if (result >= 0)
            result = avfilter_graph_config(m_graph, nullptr);
    } else if (result >= 0) {
        result = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (result < 0) {
        *message = FFmpegInput::message(result);
        // Without a graph, the next push() builds again.
        reset();
        return false;
    }
    m_width = frame->width;
    m_height = frame->height;
    m_format = frame->format;
    return true;
}

bool MovieFrameFilter::push(AVFrame *frame, QString *message)
{
    if (!m_graph || frame->width != m_width || frame->height != m_height || frame->format != m_format) {
        if (!build(frame, message))
            return false;
    }
    // KEEP_REF leaves the caller's reference to the frame intact.
    const int result = av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0) {
        *message = FFmpegInput::message(result);
        return false;
    }
    return true;
}

bool MovieFrameFilter::pull(AVFrame *frame)
{
    // The sink is null until a build succeeds; errors also read as false.
    return m_sink && av_buffersink_get_frame(m_sink, frame) >= 0;
}

} // namespace platform
