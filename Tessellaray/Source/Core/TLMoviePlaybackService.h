#pragma once

// The movies of the open windows as the application sees them: it pauses them when the user's
// session leaves the screen. The movie windows provide it.
class TLMoviePlaybackService
{
public:
    static constexpr const char *serviceName = "movie playback";

    virtual ~TLMoviePlaybackService();

    // Every movie window that plays stops playing.
    virtual void pauseAllMovies() = 0;
};
