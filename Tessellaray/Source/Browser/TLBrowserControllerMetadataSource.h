#pragma once

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

#include <memory>
#include <vector>

class TLBrowserController;
class TLBrowserItem;

// A browser window as the metadata providers read it: its document, item count, selection,
// the selection's keywords and the volumes. Made for one question; it holds the selected items
// it hands out.
class TLBrowserControllerMetadataSource : public TLBrowserMetadataSource
{
public:
    // The controller outlives this source.
    explicit TLBrowserControllerMetadataSource(const TLBrowserController &controller);
    ~TLBrowserControllerMetadataSource() override;

    const platform::Document *document() const override;
    qint64 itemCount() const override;
    QList<const TLBrowserItemMetadataSource *> selectedItems() const override;
    QStringList selectionKeywords() const override;
    QStringList volumes() const override;

private:
    const TLBrowserController &m_controller;
    // The selected items answer for themselves; they are held while the source lives.
    std::vector<std::shared_ptr<TLBrowserItem>> m_selected;
};
