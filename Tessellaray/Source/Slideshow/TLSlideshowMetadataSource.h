#pragma once

#include "Tessellaray/Source/Metadata/TLPlayedMovieMetadataSource.h"

class TLSlideshow;

// A running slideshow as the metadata providers read it: the current item's document and
// metadata rows, its own size and the size it is shown at, and, for a movie, its length and
// frame rate. Made for one reading; the providers copy what they show.
class TLSlideshowMetadataSource : public TLPlayedMovieMetadataSource
{
public:
    // The slideshow outlives this source.
    explicit TLSlideshowMetadataSource(const TLSlideshow &slideshow) : m_slideshow(slideshow) {}

    const platform::Document *document() const override;
    QVariantList documentProperties() const override;
    platform::Size contentSize() const override;
    platform::Size currentSize() const override;
    bool hasVideo() const override;

protected:
    const platform::MoviePlayer *player() const override;
    // The current item's movie, when it is one.
    const platform::MovieAsset *asset() const override;

private:
    const TLSlideshow &m_slideshow;
};
