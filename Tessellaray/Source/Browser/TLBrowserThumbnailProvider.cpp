/*
 * Answers a grid cell's questions about a file by passing them on to its browser item. The queries
 * here first lock the weak pointer into a local shared_ptr, which keeps the item alive until the
 * answer is made; once the item is gone they give false, 0, null or an empty value instead.
 * Nothing is cached, so a change in the item shows at the next call.
 */
#include "Tessellaray/Source/Browser/TLBrowserThumbnailProvider.h"

#include "Tessellaray/Source/Browser/TLBrowserItem.h"

TLBrowserThumbnailProvider::TLBrowserThumbnailProvider(const std::shared_ptr<TLBrowserItem> &item) : m_item(item) {}

TLBrowserThumbnailProvider::~TLBrowserThumbnailProvider() = default;

bool TLBrowserThumbnailProvider::available() const
{
    const auto shown = item();
    return shown && shown->available();
}

QString TLBrowserThumbnailProvider::durationString() const
{
    const auto shown = item();
    return shown ? shown->value(QStringLiteral("durationString")).toString() : QString();
}

bool TLBrowserThumbnailProvider::hasRestorableState() const
{
    const auto shown = item();
    return shown && shown->hasRestorableState();
}

// The icon follows from the item's file type alone, not from the picture, so it does not need a
// thumbnail.
TLScalableImage TLBrowserThumbnailProvider::icon() const
{
    const auto shown = item();
    return shown ? TLImageExtensions::iconForFileType(shown->type()) : TLScalableImage();
}

QString TLBrowserThumbnailProvider::infoString() const
{
    const auto shown = item();
    return shown ? shown->infoString() : QString();
}

// A label value that does not convert to a number reads as 0, the same answer as for an item that
// is gone.
int TLBrowserThumbnailProvider::label() const
{
    const auto shown = item();
    return shown ? int(shown->value(QStringLiteral("label")).toLongLong()) : 0;
}

QString TLBrowserThumbnailProvider::name() const
{
    const auto shown = item();
    return shown ? shown->name() : QString();
}

int TLBrowserThumbnailProvider::rating() const
{
    const auto shown = item();
    return shown ? int(shown->rating()) : 0;
}

// The local reference ends with this call, so the returned pointer keeps neither the item nor the
// thumbnail alive.
TLThumbnail *TLBrowserThumbnailProvider::thumbnail() const
{
    const auto shown = item();
    return shown ? shown->thumbnail() : nullptr;
}

QString TLBrowserThumbnailProvider::toolTipString() const
{
    const auto shown = item();
    return shown ? shown->toolTipString() : QString();
}

TLMetadataProviders TLBrowserThumbnailProvider::metadataProviders() const
{
    const std::shared_ptr<TLBrowserItem> shown = m_item.lock();
    return shown ? shown->metadataProviders() : TLMetadataProviders();
}
