/*
 * Gathers the facts about a slideshow's current item while the object is constructed. The
 * document's own facts are filled in first, then the sizes, badges and colours that are read
 * through the slideshow's metadata source.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataProvider.h"

#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

const QString TLSlideshowItemMetadataProvider::kindName = QStringLiteral("SlideshowItem");

TLSlideshowItemMetadataProvider::TLSlideshowItemMetadataProvider(const TLDocumentMetadataSource &slideshow)
{
    populateWithDocument(slideshow.document());
    populateWithSlideshow(slideshow);
}

void TLSlideshowItemMetadataProvider::populateWithSlideshow(const TLDocumentMetadataSource &slideshow)
{
    setCurrentDimensions(currentSizeText(slideshow.currentSize()));
    // This is the item's own size, where the line above takes the size it is shown at.
    setDimensions(naturalSizeText(slideshow.contentSize()));
    // Only pictures have a custom rendering and an alpha channel; a movie has neither.
    if (const auto *picture = dynamic_cast<const TLImageDocument *>(slideshow.document())) {
        setSubtype(TLPropertyDictionary::stringForCustomRenderedType(picture->customRenderedType()));
        // Without an alpha channel the trait is left as it stands, not cleared.
        if (picture->hasAlpha())
            setTrait(TLPropertyFormatter::localized("Alpha"));
    }
    setVisualCharacteristics(TLMetadataSummaries::colorStringFromProperties(slideshow.documentProperties()));
}
