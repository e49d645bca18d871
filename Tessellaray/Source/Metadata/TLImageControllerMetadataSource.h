#pragma once

#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"

class TLImageController;

// An image window as the metadata providers read it. The image library cannot see the
// metadata model, so the window's rows are made here from its document's metadata, and the
// window's providers (for the info popover) here too.
class TLImageControllerMetadataSource : public TLImageMetadataSource, public TLMetadataSource
{
public:
    // The controller outlives this source.
    explicit TLImageControllerMetadataSource(const TLImageController &controller) : m_controller(controller) {}

    const platform::Document *document() const override;
    QVariantList documentProperties() const override;
    platform::Size contentSize() const override;
    platform::Size currentSize() const override;
    qint32 customRenderedType() const override;
    bool hasAlpha() const override;

    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}
    // "File"; "Camera", "Location", "Textual" when present.
    TLMetadataProviders metadataProviders() const override;

private:
    const TLImageController &m_controller;
};
