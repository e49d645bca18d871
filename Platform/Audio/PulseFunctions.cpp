// The program's definitions of the PulseAudio client functions it calls, in place of linking
// libpulse: each loads the library at its first use and calls the library's own function. Only
// a slideshow's volume and speech commands reach them, yet every start of the program loaded
// the library and the ones it brings. Without it, no main loop is made (pa_mainloop_new gives
// null), so the system volume is unavailable, as it is without a sound server.

#include "Platform/Application/DeferredLibrary.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

namespace {

platform::DeferredLibrary &library()
{
    static platform::DeferredLibrary pulse(TL_PULSE_LIBRARY);
    return pulse;
}

} // namespace

extern "C" {

pa_mainloop *pa_mainloop_new(void)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_new);
    return real ? real() : nullptr;
}

void pa_mainloop_free(pa_mainloop *m)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_free);
    if (real)
        real(m);
}

pa_mainloop_api *pa_mainloop_get_api(pa_mainloop *m)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_get_api);
    return real ? real(m) : nullptr;
}

int pa_mainloop_prepare(pa_mainloop *m, int timeout)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_prepare);
    return real ? real(m, timeout) : -1;
}

int pa_mainloop_poll(pa_mainloop *m)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_poll);
    return real ? real(m) : -1;
}

int pa_mainloop_dispatch(pa_mainloop *m)
{
    TL_DEFERRED_FUNCTION(library(), pa_mainloop_dispatch);
    return real ? real(m) : -1;
}

pa_context *pa_context_new(pa_mainloop_api *mainloop, const char *name)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_new);
    return real ? real(mainloop, name) : nullptr;
}

void pa_context_unref(pa_context *c)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_unref);
    if (real)
        real(c);
}

int pa_context_connect(pa_context *c, const char *server, pa_context_flags_t flags, const pa_spawn_api *api)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_connect);
    return real ? real(c, server, flags, api) : -1;
}

void pa_context_disconnect(pa_context *c)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_disconnect);
    if (real)
        real(c);
}

pa_context_state_t pa_context_get_state(const pa_context *c)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_get_state);
    return real ? real(c) : PA_CONTEXT_FAILED;
}

pa_operation *pa_context_get_server_info(pa_context *c, pa_server_info_cb_t cb, void *userdata)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_get_server_info);
    return real ? real(c, cb, userdata) : nullptr;
}

pa_operation *pa_context_get_sink_info_by_name(pa_context *c, const char *name, pa_sink_info_cb_t cb, void *userdata)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_get_sink_info_by_name);
    return real ? real(c, name, cb, userdata) : nullptr;
}

pa_operation *pa_context_set_sink_volume_by_name(pa_context *c, const char *name, const pa_cvolume *volume,
                                                 pa_context_success_cb_t cb, void *userdata)
{
    TL_DEFERRED_FUNCTION(library(), pa_context_set_sink_volume_by_name);
    return real ? real(c, name, volume, cb, userdata) : nullptr;
}

pa_operation_state_t pa_operation_get_state(const pa_operation *o)
{
    TL_DEFERRED_FUNCTION(library(), pa_operation_get_state);
    return real ? real(o) : PA_OPERATION_CANCELLED;
}

void pa_operation_cancel(pa_operation *o)
{
    TL_DEFERRED_FUNCTION(library(), pa_operation_cancel);
    if (real)
        real(o);
}

void pa_operation_unref(pa_operation *o)
{
    TL_DEFERRED_FUNCTION(library(), pa_operation_unref);
    if (real)
        real(o);
}

int pa_cvolume_valid(const pa_cvolume *v)
{
    TL_DEFERRED_FUNCTION(library(), pa_cvolume_valid);
    return real ? real(v) : 0;
}

pa_cvolume *pa_cvolume_set(pa_cvolume *a, unsigned channels, pa_volume_t v)
{
    TL_DEFERRED_FUNCTION(library(), pa_cvolume_set);
    return real ? real(a, channels, v) : a;
}

pa_volume_t pa_cvolume_avg(const pa_cvolume *a)
{
    TL_DEFERRED_FUNCTION(library(), pa_cvolume_avg);
    return real ? real(a) : PA_VOLUME_MUTED;
}

const char *pa_strerror(int error)
{
    TL_DEFERRED_FUNCTION(library(), pa_strerror);
    return real ? real(error) : "PulseAudio is not installed";
}

} // extern "C"
