#pragma once

#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"

class TLDocumentMetadataSource;

// The item a slideshow shows now: "SlideshowItem". Its file facts mean what a window's file
// facts mean; the sizes are the item's own and the one it is shown at, which the show always
// tells. Worked out once, for the item that was current when the provider was made.
class TLSlideshowItemMetadataProvider : public TLFileMetadataProvider
{
public:
    static const QString kindName; // "SlideshowItem"

    // The slideshow (read through its metadata source): its current document, its sizes and
    // the rows of the document's metadata.
    explicit TLSlideshowItemMetadataProvider(const TLDocumentMetadataSource &slideshow);

    QString kind() const override { return kindName; }

    // Sizes, badge of an image's custom rendering, its alpha channel and its colours.
    void populateWithSlideshow(const TLDocumentMetadataSource &slideshow);
};
