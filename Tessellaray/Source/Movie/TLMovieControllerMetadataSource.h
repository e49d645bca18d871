#pragma once

#include "Tessellaray/Source/Metadata/TLPlayedMovieMetadataSource.h"

class TLMovieController;

// A movie window as the metadata providers read it: its document, the rows of the movie's
// metadata, the picture's natural and shown sizes, the length and the frame rate. Made for one
// reading; the providers copy what they show.
class TLMovieControllerMetadataSource : public TLPlayedMovieMetadataSource
{
public:
    // The controller outlives this source.
    explicit TLMovieControllerMetadataSource(const TLMovieController &controller) : m_controller(controller) {}

    const platform::Document *document() const override;
    QVariantList documentProperties() const override;
    platform::Size contentSize() const override;
    platform::Size currentSize() const override;
    bool hasVideo() const override;

protected:
    const platform::MoviePlayer *player() const override;
    const platform::MovieAsset *asset() const override;

private:
    const TLMovieController &m_controller;
};
