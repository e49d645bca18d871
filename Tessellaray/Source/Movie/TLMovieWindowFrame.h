#pragma once

#include "Platform/Geometry/Rect.h"

// The frame of a movie window as the parts that move or size the whole window see it: the
// frame itself (y-up), the frame that fits the picture at its present size with the controls
// bar as it now is, and the zoom. Main thread only.
class TLMovieWindowFrame
{
public:
    virtual ~TLMovieWindowFrame() = default;

    // The window has been made; it is in full screen.
    virtual bool hasWindow() const = 0;
    virtual bool inFullScreen() const = 0;
    virtual platform::Rect windowFrame() const = 0;
    virtual void setWindowFrame(const platform::Rect &frame) = 0;
    virtual platform::Rect frameForPicture() const = 0;
    virtual float currentZoom() const = 0;
    // While the window manager brings a window out of full screen it must not be moved.
    virtual void setConstrainingSuspended(bool suspended) = 0;
};
