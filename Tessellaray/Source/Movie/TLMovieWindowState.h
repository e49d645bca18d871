#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QVariantMap>

#include <optional>

// What a movie window keeps of itself between showings: place, zoom, controls bar, shape,
// turn, full screen, time, selection, sound, rate and tracks. A window writes only what differs
// from what a window starts with; the stored dictionary uses the shared window-state keys.
//
// A stored state may be damaged or come from elsewhere: a value is read only when it has its
// key's own type (a number, a boolean, text), and is otherwise left out rather than guessed at.
struct TLMovieWindowState
{
    std::optional<platform::Point> topLeft; // of the frame
    std::optional<double> zoom;
    std::optional<bool> controlsHidden;
    std::optional<int> aspectRatioType;
    bool fullScreen = false;
    TLTransform transform;
    // The time and the selection keep the scale they were written with.
    std::optional<platform::MediaTime> time;
    std::optional<platform::MediaTimeRange> selection;
    std::optional<double> volume;
    std::optional<bool> muted;
    // Without it the movie plays through once, even one that loops by itself.
    bool loops = false;
    std::optional<bool> playsSelectionOnly;
    std::optional<double> rate;
    // Track ids: whole numbers within an int.
    std::optional<int> audioTrack;
    std::optional<int> subtitleTrack;

    static TLMovieWindowState fromDictionary(const QVariantMap &dictionary);
    // Each value that is set (a flag only when on), the transform only where it is not the
    // identity.
    QVariantMap dictionary() const;
};
