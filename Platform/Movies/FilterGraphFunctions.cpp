// The program's definitions of the libavfilter functions the frame filter calls, in place of
// linking the library: each loads libavfilter at its first use and calls the library's own
// function. libavfilter brings some twenty-five libraries of its own (its filters' image,
// text and audio libraries), which every start of the program loaded before, a start that
// only shows a picture too. Without the library no graph is made (avfilter_graph_alloc gives
// null), and the other functions fail plainly.

#include "Platform/Application/DeferredLibrary.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
}

namespace {

platform::DeferredLibrary &library()
{
    static platform::DeferredLibrary avfilter(TL_AVFILTER_LIBRARY);
    return avfilter;
}

} // namespace

extern "C" {

AVFilterGraph *avfilter_graph_alloc(void)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_graph_alloc);
    return real ? real() : nullptr;
}

void avfilter_graph_free(AVFilterGraph **graph)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_graph_free);
    if (real)
        real(graph);
}

const AVFilter *avfilter_get_by_name(const char *name)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_get_by_name);
    return real ? real(name) : nullptr;
}

int avfilter_graph_create_filter(AVFilterContext **filt_ctx, const AVFilter *filt, const char *name, const char *args,
                                 void *opaque, AVFilterGraph *graph_ctx)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_graph_create_filter);
    return real ? real(filt_ctx, filt, name, args, opaque, graph_ctx) : AVERROR(ENOSYS);
}

int avfilter_graph_parse_ptr(AVFilterGraph *graph, const char *filters, AVFilterInOut **inputs, AVFilterInOut **outputs,
                             void *log_ctx)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_graph_parse_ptr);
    return real ? real(graph, filters, inputs, outputs, log_ctx) : AVERROR(ENOSYS);
}

int avfilter_graph_config(AVFilterGraph *graphctx, void *log_ctx)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_graph_config);
    return real ? real(graphctx, log_ctx) : AVERROR(ENOSYS);
}

AVFilterInOut *avfilter_inout_alloc(void)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_inout_alloc);
    return real ? real() : nullptr;
}

void avfilter_inout_free(AVFilterInOut **inout)
{
    TL_DEFERRED_FUNCTION(library(), avfilter_inout_free);
    if (real)
        real(inout);
}

int av_buffersrc_add_frame_flags(AVFilterContext *buffer_src, AVFrame *frame, int flags)
{
    TL_DEFERRED_FUNCTION(library(), av_buffersrc_add_frame_flags);
    return real ? real(buffer_src, frame, flags) : AVERROR(ENOSYS);
}

int av_buffersink_get_frame(AVFilterContext *ctx, AVFrame *frame)
{
    TL_DEFERRED_FUNCTION(library(), av_buffersink_get_frame);
    return real ? real(ctx, frame) : AVERROR(ENOSYS);
}

} // extern "C"
