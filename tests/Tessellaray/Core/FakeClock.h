#pragma once

#include "Platform/Time/Clock.h"

// Sets platform::Clock to a time the test moves by hand, for as long as it lives.
class FakeClock
{
public:
    explicit FakeClock(double start = 1000.0)
        : m_now(start)
    {
        platform::Clock::setSource([this] { return m_now; });
    }
    ~FakeClock() { platform::Clock::setSource({}); }
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    double now() const { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
