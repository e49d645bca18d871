// The program's definitions of the libmpv functions the player calls, in place of linking the
// library: each loads libmpv at its first use and calls the library's own function. libmpv
// brings some fifty libraries of its own (audio outputs, GPU interfaces, scripting), which
// every start of the program loaded before, a start that only shows a picture too. Without
// the library, a player is never made (mpv_create gives null), so the other functions are
// never reached with a handle; they fail plainly all the same.

#include "Platform/Application/DeferredLibrary.h"
#include "Platform/Movies/FFmpegInput.h"
#include "Platform/Movies/MoviePlayer.h"

#include <mpv/client.h>
#include <mpv/render.h>

namespace {

platform::DeferredLibrary &library()
{
    static platform::DeferredLibrary mpv(TL_MPV_LIBRARY);
    return mpv;
}

} // namespace

void platform::MoviePlayer::loadLibrariesAhead()
{
    // libmpv needs FFmpeg's libraries too: whichever load comes first, the other finds them loaded.
    FFmpegInput::loadLibrariesAhead();
    library().loadAhead();
}

extern "C" {

mpv_handle *mpv_create(void)
{
    TL_DEFERRED_FUNCTION(library(), mpv_create);
    return real ? real() : nullptr;
}

int mpv_initialize(mpv_handle *ctx)
{
    TL_DEFERRED_FUNCTION(library(), mpv_initialize);
    return real ? real(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    TL_DEFERRED_FUNCTION(library(), mpv_terminate_destroy);
    if (real)
        real(ctx);
}

void mpv_free(void *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_free);
    if (real)
        real(data);
}

void mpv_free_node_contents(mpv_node *node)
{
    TL_DEFERRED_FUNCTION(library(), mpv_free_node_contents);
    if (real)
        real(node);
}

int mpv_command(mpv_handle *ctx, const char **args)
{
    TL_DEFERRED_FUNCTION(library(), mpv_command);
    return real ? real(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_ret(mpv_handle *ctx, const char **args, mpv_node *result)
{
    TL_DEFERRED_FUNCTION(library(), mpv_command_ret);
    return real ? real(ctx, args, result) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_option(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_set_option);
    return real ? real(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_set_option_string);
    return real ? real(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_get_property);
    return real ? real(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

char *mpv_get_property_string(mpv_handle *ctx, const char *name)
{
    TL_DEFERRED_FUNCTION(library(), mpv_get_property_string);
    return real ? real(ctx, name) : nullptr;
}

int mpv_set_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_set_property);
    return real ? real(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle *ctx, const char *name, const char *data)
{
    TL_DEFERRED_FUNCTION(library(), mpv_set_property_string);
    return real ? real(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    TL_DEFERRED_FUNCTION(library(), mpv_observe_property);
    return real ? real(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    TL_DEFERRED_FUNCTION(library(), mpv_set_wakeup_callback);
    if (real)
        real(ctx, cb, d);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    TL_DEFERRED_FUNCTION(library(), mpv_wait_event);
    static mpv_event none{};
    return real ? real(ctx, timeout) : &none;
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    TL_DEFERRED_FUNCTION(library(), mpv_render_context_create);
    return real ? real(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    TL_DEFERRED_FUNCTION(library(), mpv_render_context_free);
    if (real)
        real(ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    TL_DEFERRED_FUNCTION(library(), mpv_render_context_render);
    return real ? real(ctx, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx)
{
    TL_DEFERRED_FUNCTION(library(), mpv_render_context_set_update_callback);
    if (real)
        real(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context *ctx)
{
    TL_DEFERRED_FUNCTION(library(), mpv_render_context_update);
    return real ? real(ctx) : 0;
}

} // extern "C"
