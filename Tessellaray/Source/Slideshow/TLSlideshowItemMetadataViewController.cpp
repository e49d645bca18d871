/*
 * Puts the facts of a slideshow item into the metadata view, in a fixed order. The view is entered
 * in the program's table under the provider's kind name, which ties the two classes together.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLMetadataViews.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataProvider.h"

TLSlideshowItemMetadataViewController::TLSlideshowItemMetadataViewController(QWidget *parent)
    : TLBrowserItemMetadataViewController(parent)
{
}

void TLSlideshowItemMetadataViewController::registerView()
{
    // The flag lasts as long as the program, so a second call adds no second entry.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    TLMetadataViews::addEntry(TLMetadataViews::entry<TLSlideshowItemMetadataViewController>(TLSlideshowItemMetadataProvider::kindName));
}

void TLSlideshowItemMetadataViewController::updateFromProvider()
{
    const auto *item = provider<TLSlideshowItemMetadataProvider>();
    if (!item) {
        showFacts({});
        return;
    }
    showFacts({item->title(), item->type(), item->subtype(), item->trait(), item->dimensions(),
               item->currentDimensions(), item->size(), item->path(), item->dates(),
               item->visualCharacteristics()});
}
