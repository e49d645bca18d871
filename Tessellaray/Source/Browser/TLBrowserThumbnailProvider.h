#pragma once

#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <memory>

class TLBrowserItem;

// What a browser window's grid cells show of one catalogued file: the item's thumbnail, name,
// details, label, rating, movie time and whether its file was found. Holds the item only
// weakly: a cell of an item that left the browser shows nothing.
//
// Main thread only.
class TLBrowserThumbnailProvider : public TLThumbnailProviding
{
public:
    explicit TLBrowserThumbnailProvider(const std::shared_ptr<TLBrowserItem> &item);
    ~TLBrowserThumbnailProvider() override;

    std::shared_ptr<TLBrowserItem> item() const { return m_item.lock(); }

    bool available() const override;
    TLScalableImage badgeImage() const override { return {}; }
    QString durationString() const override;
    bool hasRestorableState() const override;
    TLScalableImage icon() const override;
    QString infoString() const override;
    int label() const override;
    TLMetadataProviders metadataProviders() const override;
    QString name() const override;
    TLScalableImage overlayImage() const override { return {}; }
    int rating() const override;
    TLThumbnail *thumbnail() const override;
    QString toolTipString() const override;

private:
    std::weak_ptr<TLBrowserItem> m_item;
};
