#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

class TLBrowserItemMetadataSource;
class TLBrowserMetadataSource;
class TLImageMetadataSource;
class TLMovieMetadataSource;

// Which kinds each source offers: what the sources' metadataProviders() answer. Every call
// makes new providers; a kind with nothing to show is absent.
class TLMetadataProviderSets
{
public:
    TLMetadataProviderSets() = delete;

    // "File"; "Camera", "Location", "Textual" when present.
    static TLMetadataProviders forImageWindow(const TLImageMetadataSource &controller);
    // "File"; "AV", "Location", "Textual" when present.
    static TLMetadataProviders forMovieWindow(const TLMovieMetadataSource &controller);
    // "Camera", "AV", "Location", "Textual" when present; the slideshow adds its own item.
    static TLMetadataProviders forSlideshow(const TLMovieMetadataSource &slideshow);
    // "BrowserItem"; for pictures "Camera", "Location", "Textual", for the rest "AV", when
    // present; "Notes", "Keywords" when present.
    static TLMetadataProviders forBrowserItem(const TLBrowserItemMetadataSource &item);
    // "File"; with one item selected, that item's set; with more, "BrowserSelection" and
    // "Keywords" of the whole selection when there are any.
    static TLMetadataProviders forBrowserWindow(const TLBrowserMetadataSource &browser);
};
