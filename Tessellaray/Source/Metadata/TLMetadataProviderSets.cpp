/*
 * Builds the sets of providers for image windows, movie windows, slideshows, browser items and
 * browser windows. Each set goes through add(), which files a provider under its own kind and
 * drops null ones, so a factory can return null when it has nothing to show. Providers that read
 * document properties share one list of rows within a set, and a browser window with a single
 * selected item builds on that item's set.
 */
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"

#include "Tessellaray/Source/Metadata/TLAVMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLCameraMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLLocationMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLTextualMetadataProvider.h"

namespace {

void add(TLMetadataProviders &providers, const std::shared_ptr<const TLMetadataProvider> &provider)
{
    // A second provider of the same kind would replace the first, as the map holds one per key.
    if (provider)
        providers.insert(provider->kind(), provider);
}

void addPlaceAndCredits(TLMetadataProviders &providers, const QVariantList &rows)
{
    add(providers, TLLocationMetadataProvider::withProperties(rows));
    add(providers, TLTextualMetadataProvider::withProperties(rows));
}

const QString imageSupertype = QStringLiteral("Image");

} // namespace

TLMetadataProviders TLMetadataProviderSets::forImageWindow(const TLImageMetadataSource &controller)
{
    TLMetadataProviders providers;
    // Built directly, not through a factory that may give null, so this entry is in each image
    // window's set.
    add(providers, std::make_shared<TLFileMetadataProvider>(controller));
    const QVariantList rows = controller.documentProperties();
    add(providers, TLCameraMetadataProvider::withProperties(rows));
    addPlaceAndCredits(providers, rows);
    return providers;
}

TLMetadataProviders TLMetadataProviderSets::forMovieWindow(const TLMovieMetadataSource &controller)
{
    TLMetadataProviders providers;
    add(providers, std::make_shared<TLFileMetadataProvider>(controller));
    add(providers, TLAVMetadataProvider::withMovieController(controller));
    addPlaceAndCredits(providers, controller.documentProperties());
    return providers;
}

TLMetadataProviders TLMetadataProviderSets::forSlideshow(const TLMovieMetadataSource &slideshow)
{
    TLMetadataProviders providers;
    const QVariantList rows = slideshow.documentProperties();
    add(providers, TLCameraMetadataProvider::withProperties(rows));
    add(providers, TLAVMetadataProvider::withMovieController(slideshow));
    addPlaceAndCredits(providers, rows);
    return providers;
}

TLMetadataProviders TLMetadataProviderSets::forBrowserItem(const TLBrowserItemMetadataSource &item)
{
    TLMetadataProviders providers;
    // Made once for all the providers that read them: a grid makes these for every new cell.
    const QVariantList rows = TLDocumentProperties::documentPropertiesFromMetadata(item.metadata());
    add(providers, std::make_shared<TLBrowserItemMetadataProvider>(item, rows));
    // The supertype must match exactly. Other items get the AV provider, which is given the item
    // itself and not the rows, and no location or credits.
    if (item.supertype() == imageSupertype) {
        add(providers, TLCameraMetadataProvider::withProperties(rows));
        addPlaceAndCredits(providers, rows);
    } else {
        add(providers, TLAVMetadataProvider::withBrowserItem(item));
    }
    add(providers, TLNotesMetadataProvider::withBrowserItem(item));
    add(providers, TLKeywordsMetadataProvider::withBrowserItem(item));
    return providers;
}

TLMetadataProviders TLMetadataProviderSets::forBrowserWindow(const TLBrowserMetadataSource &browser)
{
    const QList<const TLBrowserItemMetadataSource *> selection = browser.selectedItems();
    TLMetadataProviders providers;
    // This assignment replaces the whole map, so it has to come before the add() calls below. With
    // nothing selected, or one null entry, only the file provider is left; with three items the
    // set has the selection, its keywords if there are any, and the file provider.
    if (selection.size() == 1 && selection.first())
        providers = forBrowserItem(*selection.first());
    else if (selection.size() > 1)
        add(providers, std::make_shared<TLBrowserSelectionMetadataProvider>(browser));
    // For a single item the keywords came with that item's set already.
    if (selection.size() > 1)
        add(providers, TLKeywordsMetadataProvider::withBrowserController(browser));
    add(providers, std::make_shared<TLFileMetadataProvider>(browser));
    return providers;
}
