#pragma once

#include "Platform/Time/MediaTime.h"

class QWidget;
class TLSlideshow;

namespace platform {
class Window;
}

// The floating controls of a running slideshow, as far as the controller drives them: shown
// after the start, given the movie's time, told when a movie is current. Until the controls
// panel comes, this one shows nothing. Main thread only.
class TLSlideshowControlsPanelController
{
public:
    explicit TLSlideshowControlsPanelController(TLSlideshow *slideshow) : m_slideshow(slideshow) {}
    virtual ~TLSlideshowControlsPanelController() = default;

    TLSlideshow *slideshow() const { return m_slideshow; }
    // The panel's window; none yet.
    virtual platform::Window *window() const { return nullptr; }
    virtual void showWindow() {}
    // The buttons the popovers point at; none yet.
    virtual QWidget *infoButton() const { return nullptr; }
    virtual QWidget *quickLookButton() const { return nullptr; }
    virtual void setMovieControlsVisible(bool) {}
    virtual void setMovieTime(const platform::MediaTime &, const platform::MediaTime &) {}

private:
    TLSlideshow *m_slideshow;
};
