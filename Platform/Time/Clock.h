#pragma once

#include <functional>

namespace platform {

// The current time as seconds since the reference date (2001-01-01 00:00:00 UTC), the form
// progress samples and timed entries keep. Estimates and time-outs read it through here, so
// tests can set the time instead of waiting for it. Main thread only.
class Clock
{
public:
    using Source = std::function<double()>;

    static double now();
    // Replaces the system clock; an empty source puts it back.
    static void setSource(Source source);
};

} // namespace platform
