#pragma once

#include "Platform/Geometry/Size.h"
#include "Platform/Time/MediaTime.h"

#include <QImage>

class QObject;

namespace platform {
class Menu;
} // namespace platform

// What the movie view asks of the window that shows it, and the user actions it hands on: the
// movie window controller implements it. Senders are always null from the view. Every call
// comes on the main thread.
class TLMovieViewDelegate
{
public:
    virtual ~TLMovieViewDelegate() = default;

    // The size the movie is shown at, after aspect-ratio correction and rotation; a size with
    // a zero side makes the picture fill the view.
    virtual platform::Size contentSize() const = 0;
    // The view's context menu; may be null.
    virtual platform::Menu *menu() const = 0;
    // Briefly shows the floating controls while the controls bar is hidden.
    virtual void flashControls() = 0;
    // Moves the time slider's selected part on to the next one.
    virtual void cycleMovieControlsSelectedPart() = 0;
    // Shows the time slider's bubble: 1 time, 2 selection start, 3 selection end, 4 whole
    // selection.
    virtual void showTimeForMovieControlsPart(int part) = 0;
    // Fast scanning; asking again while scanning changes nothing.
    virtual void scanBackward(QObject *sender) = 0;
    virtual void scanForward(QObject *sender) = 0;
    virtual void stopScanning(QObject *sender) = 0;
    // Skips by the configured number of seconds.
    virtual void skipBackward(QObject *sender) = 0;
    virtual void skipForward(QObject *sender) = 0;
    // The movie's frame at the time, corrected for the window's aspect ratio; null when there
    // is none.
    virtual QImage frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &time) = 0;
};
