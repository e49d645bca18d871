/*
 * Answers the metadata providers by passing each question on to the movie controller when it is
 * asked. Nothing is kept between calls, so two answers can differ if the movie changes in between.
 * The shown size comes from the controller's geometry, the natural size from the controller
 * itself.
 */
#include "Tessellaray/Source/Movie/TLMovieControllerMetadataSource.h"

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

bool TLMovieControllerMetadataSource::hasVideo() const
{
    return m_controller.hasVideo();
}

const platform::MoviePlayer *TLMovieControllerMetadataSource::player() const
{
    return m_controller.movie();
}

const platform::MovieAsset *TLMovieControllerMetadataSource::asset() const
{
    return m_controller.asset();
}
