#pragma once

#include <QString>

#include <array>

// The playback rates a movie window offers, from an eighth to eight times the normal speed,
// each with its slider position (-5 to 5, normal speed at 0) and its short text. Every rate
// is exact in single precision, so rates compare with ==.
struct TLPlaybackRate
{
    int position;
    float rate;
    const char16_t *text;
};

inline constexpr std::array<TLPlaybackRate, 11> TLPlaybackRateLadder{{
    {-5, 0.125f, u"⅛"},
    {-4, 0.25f, u"¼"},
    {-3, 0.5f, u"½"},
    {-2, 0.75f, u"¾"},
    {-1, 0.875f, u"⅞"},
    {0, 1.0f, u"1"},
    {1, 1.25f, u"1¼"},
    {2, 1.5f, u"1½"},
    {3, 2.0f, u"2"},
    {4, 4.0f, u"4"},
    {5, 8.0f, u"8"},
}};

// The ladder step whose rate equals the rate exactly; null for any other rate.
const TLPlaybackRate *TLPlaybackRateStepForRate(float rate);

// The smallest ladder rate not below the rate; 8 above 8, and 1 for a NaN.
float NearestPlaybackRate(float rate);

// The ladder's text for a ladder rate ("½", "1¼"), "%g" for any other.
QString PlaybackRateString(float rate);
