/*
 * Answers questions about a movie from the player and the asset that a subclass supplies. Both are
 * asked for anew on each call and checked separately for null, so one can be there without the
 * other; a missing one gives a default time or zero.
 */
#include "Tessellaray/Source/Metadata/TLPlayedMovieMetadataSource.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"

bool TLPlayedMovieMetadataSource::hasMovie() const
{
    return player() != nullptr;
}

platform::MediaTime TLPlayedMovieMetadataSource::duration() const
{
    const platform::MoviePlayer *shown = player();
    return shown ? shown->duration() : platform::MediaTime();
}

double TLPlayedMovieMetadataSource::frameRate() const
{
    const platform::MovieAsset *shown = asset();
    return shown ? TLMovie::FPS(*shown) : 0.0;
}

qint32 TLPlayedMovieMetadataSource::frameLength() const
{
    const platform::MovieAsset *shown = asset();
    return shown ? TLMovie::frameLength(*shown) : 0;
}
