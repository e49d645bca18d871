#pragma once

#include "Platform/Geometry/Rect.h"

class TLMovieOverlayViewController;

// What the full screen and controls part of a movie window needs from the window: its state and
// frame (y-up), the frame that fits the picture with or without the controls bar, the bar
// itself, the floating controls and the pointer over the movie. Main thread only.
class TLMovieFullScreenHost
{
public:
    virtual ~TLMovieFullScreenHost() = default;

    // The window has been made; shown on the screen; the main window; in full screen.
    virtual bool hostWindowLoaded() const = 0;
    virtual bool hostWindowShown() const = 0;
    virtual bool hostWindowIsMain() const = 0;
    virtual bool hostInFullScreen() const = 0;
    virtual platform::Rect hostWindowFrame() const = 0;
    virtual void setHostWindowFrame(const platform::Rect &frame) = 0;
    // The frame that holds the picture at its present size and the bar as it now is.
    virtual platform::Rect hostFrameForPicture() const = 0;
    virtual float hostZoom() const = 0;
    // While the window manager brings a window out of full screen it must not be moved.
    virtual void setHostConstrainingSuspended(bool suspended) = 0;
    // The program is taking a window into or out of full screen.
    virtual bool hostTakingWindowsFullScreen() const = 0;
    virtual void setHostTakingWindowsFullScreen(bool taking) = 0;

    // Shows the controls bar, current, or hides it.
    virtual void showHostControlsBar(bool shown) = 0;
    // New floating controls for the window; `likeTheBar` gives them the bar's selected part
    // and play-selection-only. Null where the window makes none.
    virtual TLMovieOverlayViewController *makeHostOverlay(bool likeTheBar) = 0;
    // The pointer rests over the movie.
    virtual bool hostPointerOnMovie() const = 0;
};
