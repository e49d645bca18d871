#pragma once

#include "Platform/Services/ServiceRequest.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>

namespace platform {

// The companion's side of ServiceConnection: reads framed requests from standard input, runs
// each through the handler on a worker thread and writes the replies to standard output.
// Anything else the process writes to standard output goes to standard error instead, so it
// can never break a frame. The loop returns when the program closes the companion's input
// (after the requests still running are done) or sends a malformed frame.
class ServiceMain
{
public:
    enum class Scheduling {
        Serial,   // one request at a time, in the order they came
        Parallel, // as many at once as the machine has cores
    };

    struct Options
    {
        Scheduling scheduling = Scheduling::Serial;
        // Limit of the process's address space; 0 sets none. Builds with AddressSanitizer set
        // none, since its shadow memory alone reserves terabytes.
        quint64 addressSpaceLimit = quint64(8) << 30;
    };

    // Answers the request's final reply. It runs on a worker thread; several run at once with
    // Parallel scheduling.
    using Handler = std::function<QVariantMap(const ServiceRequest &request)>;

    ServiceMain() = delete;

    // Sets the resource limits (no core files, the address-space limit), then serves requests
    // until the input ends. Answers the process's exit status.
    static int run(const Options &options, const Handler &handler);
    // A message of the companion's own, about no request.
    static void sendMessage(const QVariantMap &body);
    // Writes bytes to the program as they are, outside any frame. For the switches of test
    // builds that break the framing on purpose.
    static void writeRaw(const QByteArray &bytes);
};

} // namespace platform
