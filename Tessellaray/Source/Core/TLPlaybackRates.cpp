/*
 * Searches the constant ladder for an equal rate or for the next one up, and formats rates with
 * the ladder's own text where there is one.
 */
#include "Tessellaray/Source/Core/TLPlaybackRates.h"

#include <algorithm>
#include <cmath>

const TLPlaybackRate *TLPlaybackRateStepForRate(float rate)
{
    const auto step = std::find_if(TLPlaybackRateLadder.begin(), TLPlaybackRateLadder.end(),
                                   [rate](const TLPlaybackRate &s) { return s.rate == rate; });
    return step == TLPlaybackRateLadder.end() ? nullptr : &*step;
}

float NearestPlaybackRate(float rate)
{
    // A NaN compares false with every step and would otherwise come out as 8.
    if (std::isnan(rate))
        return 1.0f;
    // The first match is the smallest only because the ladder rises: 1.1 gives 1.25, and 0 gives
    // 0.125.
    const auto step = std::find_if(TLPlaybackRateLadder.begin(), TLPlaybackRateLadder.end(),
                                   [rate](const TLPlaybackRate &s) { return s.rate >= rate; });
    return step == TLPlaybackRateLadder.end() ? TLPlaybackRateLadder.back().rate : step->rate;
}

QString PlaybackRateString(float rate)
{
    if (const TLPlaybackRate *step = TLPlaybackRateStepForRate(rate))
        return QString::fromUtf16(step->text);
    return QString::asprintf("%g", double(rate));
}
