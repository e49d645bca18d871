/*
 * Both factories take a keyword list from their browser source and hand it to one helper, which
 * decides in a single place whether a provider is made.
 */
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

const QString TLKeywordsMetadataProvider::kindName = QStringLiteral("Keywords");

namespace {

std::shared_ptr<TLKeywordsMetadataProvider> providerFor(const QStringList &keywords)
{
    if (keywords.isEmpty())
        return nullptr;
    // The list is not sorted here, so the ascending order that keywords() promises must come from
    // the source.
    return std::make_shared<TLKeywordsMetadataProvider>(keywords);
}

} // namespace

std::shared_ptr<TLKeywordsMetadataProvider> TLKeywordsMetadataProvider::withBrowserItem(const TLBrowserItemMetadataSource &item)
{
    return providerFor(item.arrangedKeywords());
}

std::shared_ptr<TLKeywordsMetadataProvider> TLKeywordsMetadataProvider::withBrowserController(const TLBrowserMetadataSource &browser)
{
    return providerFor(browser.selectionKeywords());
}
