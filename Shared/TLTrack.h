#pragma once

#include "Platform/Movies/MovieAsset.h"

#include <QString>

// What the movie display asks of one track.
class TLTrack
{
public:
    TLTrack() = delete;

    // The English name of the track's language; null when it names none or one outside the
    // table of classic QuickTime language codes (0 to 45).
    static QString language(const platform::MovieTrack &track);
    static QString languageName(int code);
};
