/*
 * Adapts an image window to the interfaces the metadata providers read. Each call asks the
 * controller afresh, so nothing is cached here and a changed document shows at the next read;
 * sizes come from the controller, the rest from its document.
 */
#include "Tessellaray/Source/Metadata/TLImageControllerMetadataSource.h"

#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"

const platform::Document *TLImageControllerMetadataSource::document() const
{
    return m_controller.imageDocument();
}

QVariantList TLImageControllerMetadataSource::documentProperties() const
{
    // The controller may have no document; the rows are then empty, and the calls below answer 0
    // or false.
    const TLImageDocument *document = m_controller.imageDocument();
    return document ? TLDocumentProperties::documentPropertiesFromMetadata(document->metadata()) : QVariantList();
}

platform::Size TLImageControllerMetadataSource::contentSize() const
{
    return m_controller.contentSize();
}

platform::Size TLImageControllerMetadataSource::currentSize() const
{
    return m_controller.currentSize();
}

qint32 TLImageControllerMetadataSource::customRenderedType() const
{
    const TLImageDocument *document = m_controller.imageDocument();
    return document ? document->customRenderedType() : 0;
}

bool TLImageControllerMetadataSource::hasAlpha() const
{
    const TLImageDocument *document = m_controller.imageDocument();
    return document && document->hasAlpha();
}

TLMetadataProviders TLImageControllerMetadataSource::metadataProviders() const
{
    // The providers are built from this adapter, so they read the window through the methods
    // above.
    return TLMetadataProviderSets::forImageWindow(*this);
}
