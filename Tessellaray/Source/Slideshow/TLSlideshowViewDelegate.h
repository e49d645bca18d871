#pragma once

// What the slideshow view tells its controller: a transition begins, and the running one has
// ended with its outgoing plane put back. They come in pairs, the end of a transition cut
// short always before the start of the next.
class TLSlideshowViewDelegate
{
public:
    virtual ~TLSlideshowViewDelegate() = default;

    virtual void transitionDidEnd() = 0;
    virtual void transitionWillStart() = 0;
};
