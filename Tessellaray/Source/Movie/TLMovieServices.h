#pragma once

#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"

// What the movie windows provide to the application: pausing every movie that plays. The
// program installs one at start-up.
class TLMovieServices : public TLMoviePlaybackService
{
public:
    void pauseAllMovies() override;
};
