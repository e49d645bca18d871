/*
 * Reads the time from one replaceable function, or from the system clock while none is set.
 */
#include "Platform/Time/Clock.h"

#include <QDateTime>

namespace platform {

namespace {

// Built on first use, so it is ready even for calls during static initialization.
Clock::Source &source()
{
    static Clock::Source s;
    return s;
}

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 ReferenceDateMSecs = 978307200000LL;

} // namespace

double Clock::now()
{
    if (const Source &s = source())
        return s();
    return double(QDateTime::currentMSecsSinceEpoch() - ReferenceDateMSecs) / 1000.0;
}

void Clock::setSource(Source s)
{
    source() = std::move(s);
}

} // namespace platform
