#pragma once

#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"

class TLSlideshow;

namespace platform {
class MovieAsset;
}

// A running slideshow as the metadata providers read it: the current item's document and
// metadata rows, its own size and the size it is shown at, and, for a movie, its length and
// frame rate. Made for one reading; the providers copy what they show.
class TLSlideshowMetadataSource : public TLMovieMetadataSource
{
public:
    // The slideshow outlives this source.
    explicit TLSlideshowMetadataSource(const TLSlideshow &slideshow) : m_slideshow(slideshow) {}

    const platform::Document *document() const override;
    QVariantList documentProperties() const override;
    platform::Size contentSize() const override;
    platform::Size currentSize() const override;
    bool hasMovie() const override;
    bool hasVideo() const override;
    platform::MediaTime duration() const override;
    double frameRate() const override;
    qint32 frameLength() const override;

private:
    const platform::MovieAsset *asset() const;

    const TLSlideshow &m_slideshow;
};
