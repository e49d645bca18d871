#pragma once

#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"

namespace platform {
class MovieAsset;
class MoviePlayer;
} // namespace platform

// A movie source whose movie is being played: its length comes from the player, its frame rate
// and frame length from the movie asset shown. The movie window and the slideshow say where
// their player and asset are; without a player there is no movie, without an asset no frame
// rate.
class TLPlayedMovieMetadataSource : public TLMovieMetadataSource
{
public:
    bool hasMovie() const override;
    platform::MediaTime duration() const override;
    double frameRate() const override;
    qint32 frameLength() const override;

protected:
    // Null while no movie is shown.
    virtual const platform::MoviePlayer *player() const = 0;
    virtual const platform::MovieAsset *asset() const = 0;
};
