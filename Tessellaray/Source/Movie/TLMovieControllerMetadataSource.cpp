#include "Tessellaray/Source/Movie/TLMovieControllerMetadataSource.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"

const platform::Document *TLMovieControllerMetadataSource::document() const
{
    return m_controller.movieDocument();
}

QVariantList TLMovieControllerMetadataSource::documentProperties() const
{
    return m_controller.documentProperties();
}

platform::Size TLMovieControllerMetadataSource::contentSize() const
{
    return m_controller.contentSize();
}

platform::Size TLMovieControllerMetadataSource::currentSize() const
{
    return m_controller.geometry()->currentSize();
}

bool TLMovieControllerMetadataSource::hasMovie() const
{
    return m_controller.movie() != nullptr;
}

bool TLMovieControllerMetadataSource::hasVideo() const
{
    return m_controller.hasVideo();
}

platform::MediaTime TLMovieControllerMetadataSource::duration() const
{
    const platform::MoviePlayer *player = m_controller.movie();
    return player ? player->duration() : platform::MediaTime();
}

double TLMovieControllerMetadataSource::frameRate() const
{
    const platform::MovieAsset *asset = m_controller.asset();
    return asset ? TLMovie::FPS(*asset) : 0.0;
}

qint32 TLMovieControllerMetadataSource::frameLength() const
{
    const platform::MovieAsset *asset = m_controller.asset();
    return asset ? TLMovie::frameLength(*asset) : 0;
}
