/*
 * Reads and sets the default sink's volume in short blocking sessions with the sound server. Each
 * public call builds a PulseSession, whose constructor connects and whose defaultSink() makes two
 * queries; setting then sends one more operation. Each operation goes through finish(), which
 * turns the loop by iterate() until the answer is in. One deadline, started with the session,
 * covers all these steps together.
 */
#include "Platform/Audio/PulseSystemVolume.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(audioLog, "tl.platform.audio")

// One connection to the sound server on a loop of its own, run here until the answer comes or
// the time is up. Everything the library calls back happens inside iterate().
class PulseSession
{
public:
    // An early return leaves m_ready false, which defaultSink() turns into no answer, and the
    // destructor frees whatever was made so far.
    PulseSession() : m_deadline(PulseSystemVolume::timeoutMilliseconds)
    {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Tessellaray");
        if (!m_context)
            return;
        // Never start a sound server just to ask for its volume.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY) {
                m_ready = true;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state) || !iterate())
                return;
        }
    }

    ~PulseSession()
    {
        // The context goes before the loop, whose API it was made with.
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    PulseSession(const PulseSession &) = delete;
    PulseSession &operator=(const PulseSession &) = delete;

    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }

    // Runs the operation to its end; false when it failed to start or the time ran out.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        // Says only that the operation stopped running, not that it succeeded, so callers also
        // check what their callback stored.
        bool done = true;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (!iterate()) {
                // Cancelling keeps the callback from firing later, when its userdata, a local of
                // the caller, would be gone.
                pa_operation_cancel(operation);
                done = false;
                break;
            }
        }
        pa_operation_unref(operation);
        return done;
    }

    // The default output: its name, channels and volume.
    struct Sink
    {
        std::string name;
        pa_cvolume volume{};
        bool found = false;
    };

    std::optional<Sink> defaultSink()
    {
        if (!m_ready)
            return std::nullopt;
        Sink sink;
        // Without captures the lambda converts to a C callback, so results travel through
        // userdata. The name is copied because info lasts only for the callback.
        const auto serverInfo = [](pa_context *, const pa_server_info *info, void *userdata) {
            if (info && info->default_sink_name)
                static_cast<Sink *>(userdata)->name = info->default_sink_name;
        };
        if (!finish(pa_context_get_server_info(m_context, serverInfo, &sink)) || sink.name.empty())
            return std::nullopt;
        const auto sinkInfo = [](pa_context *, const pa_sink_info *info, int endOfList, void *userdata) {
            // The library ends the list with an extra call that carries no sink.
            if (endOfList || !info)
                return;
            auto *found = static_cast<Sink *>(userdata);
            found->volume = info->volume;
            found->found = true;
        };
        if (!finish(pa_context_get_sink_info_by_name(m_context, sink.name.c_str(), sinkInfo, &sink)) || !sink.found
            || !pa_cvolume_valid(&sink.volume))
            return std::nullopt;
        return sink;
    }

private:
    bool iterate()
    {
        const qint64 remaining = m_deadline.remainingTime();
        if (remaining <= 0) {
            qCWarning(audioLog) << "the sound server did not answer in time";
            return false;
        }
        // Milliseconds become microseconds: 1000 left gives 1000000, which fits an int. The check
        // above keeps the timeout positive, as a negative one would wait without end.
        return pa_mainloop_prepare(m_loop, int(remaining * 1000)) >= 0 && pa_mainloop_poll(m_loop) >= 0
            && pa_mainloop_dispatch(m_loop) >= 0;
    }

    QDeadlineTimer m_deadline;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

} // namespace

std::optional<double> PulseSystemVolume::outputVolume()
{
    PulseSession session;
    const std::optional<PulseSession::Sink> sink = session.defaultSink();
    if (!sink)
        return std::nullopt;
    // An average of half PA_VOLUME_NORM gives 50; one and a half times it gives 150, cut to 100
    // below.
    const double share = double(pa_cvolume_avg(&sink->volume)) / double(PA_VOLUME_NORM);
    // Outputs can be driven past their normal level; the scale here ends there.
    return std::min(share * 100.0, 100.0);
}

bool PulseSystemVolume::setOutputVolume(double percent)
{
    PulseSession session;
    std::optional<PulseSession::Sink> sink = session.defaultSink();
    if (!sink)
        return false;
    const double share = std::clamp(percent, 0.0, 100.0) / 100.0;
    // 25 percent gives a share of 0.25 and, with PA_VOLUME_NORM at 65536, a level of 16384.
    const auto level = pa_volume_t(std::lround(share * double(PA_VOLUME_NORM)));
    // Every channel gets the same level; the count comes from the sink so that the two match.
    pa_cvolume_set(&sink->volume, sink->volume.channels, level);
    bool succeeded = false;
    const auto done = [](pa_context *, int success, void *userdata) { *static_cast<bool *>(userdata) = success != 0; };
    return session.finish(pa_context_set_sink_volume_by_name(session.context(), sink->name.c_str(), &sink->volume,
                                                             done, &succeeded))
        && succeeded;
}

} // namespace platform
