/*
 * Makes the provider for a browser item's notes; empty notes give a null pointer instead of a
 * provider with nothing to show.
 */
#include "Tessellaray/Source/Metadata/TLNotesMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

const QString TLNotesMetadataProvider::kindName = QStringLiteral("Notes");

std::shared_ptr<TLNotesMetadataProvider> TLNotesMetadataProvider::withBrowserItem(const TLBrowserItemMetadataSource &item)
{
    const QString notes = item.notes();
    if (notes.isEmpty())
        return nullptr;
    return std::make_shared<TLNotesMetadataProvider>(notes);
}
