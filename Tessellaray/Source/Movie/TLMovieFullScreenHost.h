#pragma once

class TLMovieOverlayViewController;

// What the full screen and controls part of a movie window needs from the window besides its
// frame: whether it shows and is the main window, the program's passage of windows into and out
// of full screen, the controls bar, the floating controls and the pointer over the movie. Main
// thread only.
class TLMovieFullScreenHost
{
public:
    virtual ~TLMovieFullScreenHost() = default;

    // The window is shown on the screen; it is the main window.
    virtual bool hostWindowShown() const = 0;
    virtual bool hostWindowIsMain() const = 0;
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
