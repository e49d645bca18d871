/*
 * Copies the volume names out of the browser window at construction, so later selection changes
 * need a new provider.
 */
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

const QString TLBrowserSelectionMetadataProvider::kindName = QStringLiteral("BrowserSelection");

TLBrowserSelectionMetadataProvider::TLBrowserSelectionMetadataProvider(const TLBrowserMetadataSource &browser)
    : m_volumes(browser.volumes())
{
}
