/*
 * Answers questions about the running slideshow by asking it anew at each call. Nothing is cached
 * here, so answers read before and after a change of item can belong to different items.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowMetadataSource.h"

#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

const platform::Document *TLSlideshowMetadataSource::document() const
{
    return m_slideshow.currentDocument();
}

QVariantList TLSlideshowMetadataSource::documentProperties() const
{
    return m_slideshow.documentProperties();
}

platform::Size TLSlideshowMetadataSource::contentSize() const
{
    return m_slideshow.dimensions();
}

platform::Size TLSlideshowMetadataSource::currentSize() const
{
    return m_slideshow.currentDimensions();
}

const platform::MoviePlayer *TLSlideshowMetadataSource::player() const
{
    return m_slideshow.currentMovie();
}

const platform::MovieAsset *TLSlideshowMetadataSource::asset() const
{
    // The cast gives null for a picture and also when there is no current document.
    const auto *movie = dynamic_cast<const TLMovieDocument *>(m_slideshow.currentDocument());
    return movie ? movie->movie() : nullptr;
}

bool TLSlideshowMetadataSource::hasVideo() const
{
    // The null test comes first because the last operand dereferences the asset.
    const platform::MovieAsset *shown = asset();
    return shown && hasMovie() && shown->hasVideo();
}
