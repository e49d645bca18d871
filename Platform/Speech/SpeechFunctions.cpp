// The program's definitions of the PocketSphinx, SphinxBase and PulseAudio "simple" functions
// speech commands call, in place of linking those libraries (libpulse's own are in
// Platform/Audio/PulseFunctions.cpp): each loads its library at its first use and calls the
// library's own function. Speech commands are off unless the user turns them on, yet every
// start of the program loaded the recogniser, its audio client and the libraries they bring
// (BLAS and LAPACK among them). Without a library, no microphone is found (pa_simple_new gives
// null) or no model is loaded (ps_args and cmd_ln_init give null), which the recogniser
// already reports.

#include "Platform/Application/DeferredLibrary.h"

#include <pocketsphinx.h>
#include <pulse/simple.h>
#include <sphinxbase/ckd_alloc.h>

#include <array>
#include <cstdarg>
#include <cstddef>

namespace {

platform::DeferredLibrary &pocketSphinx()
{
    static platform::DeferredLibrary library(TL_POCKETSPHINX_LIBRARY);
    return library;
}

platform::DeferredLibrary &sphinxBase()
{
    static platform::DeferredLibrary library(TL_SPHINXBASE_LIBRARY);
    return library;
}

platform::DeferredLibrary &pulseSimple()
{
    static platform::DeferredLibrary library(TL_PULSE_SIMPLE_LIBRARY);
    return library;
}

} // namespace

extern "C" {

arg_t const *ps_args(void)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_args);
    return real ? real() : nullptr;
}

ps_decoder_t *ps_init(cmd_ln_t *config)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_init);
    return real ? real(config) : nullptr;
}

int ps_free(ps_decoder_t *ps)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_free);
    return real ? real(ps) : 0;
}

char *ps_lookup_word(ps_decoder_t *ps, const char *word)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_lookup_word);
    return real ? real(ps, word) : nullptr;
}

int ps_start_utt(ps_decoder_t *ps)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_start_utt);
    return real ? real(ps) : -1;
}

int ps_process_raw(ps_decoder_t *ps, int16 const *data, size_t n_samples, int no_search, int full_utt)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_process_raw);
    return real ? real(ps, data, n_samples, no_search, full_utt) : -1;
}

int ps_end_utt(ps_decoder_t *ps)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_end_utt);
    return real ? real(ps) : -1;
}

char const *ps_get_hyp(ps_decoder_t *ps, int32 *out_best_score)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_get_hyp);
    return real ? real(ps, out_best_score) : nullptr;
}

uint8 ps_get_in_speech(ps_decoder_t *ps)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_get_in_speech);
    return real ? real(ps) : 0;
}

int ps_set_search(ps_decoder_t *ps, const char *name)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_set_search);
    return real ? real(ps, name) : -1;
}

int ps_set_jsgf_string(ps_decoder_t *ps, const char *name, const char *jsgf_string)
{
    TL_DEFERRED_FUNCTION(pocketSphinx(), ps_set_jsgf_string);
    return real ? real(ps, name, jsgf_string) : -1;
}

// The options end at the first null; a variadic call cannot be passed on as it came, so they
// are passed on in a fixed number of places, the unused ones null (which the library never
// reads past the first).
cmd_ln_t *cmd_ln_init(cmd_ln_t *inout_cmdln, arg_t const *defn, int32 strict, ...)
{
    TL_DEFERRED_FUNCTION(sphinxBase(), cmd_ln_init);
    constexpr std::size_t places = 16;
    std::array<const char *, places> options{};
    va_list arguments;
    va_start(arguments, strict);
    std::size_t count = 0;
    for (const char *option = va_arg(arguments, const char *); option; option = va_arg(arguments, const char *)) {
        if (count == places - 1) {
            va_end(arguments);
            return nullptr;
        }
        options[count++] = option;
    }
    va_end(arguments);
    if (!real)
        return nullptr;
    const auto &o = options;
    return real(inout_cmdln, defn, strict, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11],
                o[12], o[13], o[14], o[15]);
}

void ckd_free(void *ptr)
{
    TL_DEFERRED_FUNCTION(sphinxBase(), ckd_free);
    if (real)
        real(ptr);
}

int cmd_ln_free_r(cmd_ln_t *cmdln)
{
    TL_DEFERRED_FUNCTION(sphinxBase(), cmd_ln_free_r);
    return real ? real(cmdln) : 0;
}

pa_simple *pa_simple_new(const char *server, const char *name, pa_stream_direction_t dir, const char *dev,
                         const char *stream_name, const pa_sample_spec *ss, const pa_channel_map *map,
                         const pa_buffer_attr *attr, int *error)
{
    TL_DEFERRED_FUNCTION(pulseSimple(), pa_simple_new);
    if (real)
        return real(server, name, dir, dev, stream_name, ss, map, attr, error);
    if (error)
        *error = PA_ERR_NOTSUPPORTED;
    return nullptr;
}

void pa_simple_free(pa_simple *s)
{
    TL_DEFERRED_FUNCTION(pulseSimple(), pa_simple_free);
    if (real)
        real(s);
}

int pa_simple_read(pa_simple *s, void *data, size_t bytes, int *error)
{
    TL_DEFERRED_FUNCTION(pulseSimple(), pa_simple_read);
    if (real)
        return real(s, data, bytes, error);
    if (error)
        *error = PA_ERR_NOTSUPPORTED;
    return -1;
}

} // extern "C"
