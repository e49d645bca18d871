/*
 * Pauses by passing false to the movie controller's static play-or-pause call.
 */
#include "Tessellaray/Source/Movie/TLMovieServices.h"

#include "Tessellaray/Source/Movie/TLMovieController.h"

void TLMovieServices::pauseAllMovies()
{
    TLMovieController::playPauseAllMovies(false);
}
