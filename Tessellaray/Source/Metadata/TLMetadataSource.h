#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

class TLMetadataConsumer;

// What can describe what it shows: window controllers and browser items. Every call of
// metadataProviders() makes a new set; the source keeps none of them.
class TLMetadataSource
{
public:
    virtual ~TLMetadataSource() = default;

    // A consumer starts or stops showing this source's providers.
    virtual void becomeMetadataSource(TLMetadataConsumer *consumer) = 0;
    virtual void resignMetadataSource(TLMetadataConsumer *consumer) = 0;
    virtual TLMetadataProviders metadataProviders() const = 0;
};
