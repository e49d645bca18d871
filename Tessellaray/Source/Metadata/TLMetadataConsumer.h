#pragma once

// What shows providers (the info popover, the metadata rows under thumbnails).
class TLMetadataConsumer
{
public:
    virtual ~TLMetadataConsumer() = default;

    // Asks the source again and shows the new providers.
    virtual void reloadMetadataProviders() = 0;
};
