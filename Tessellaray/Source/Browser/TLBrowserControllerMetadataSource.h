#pragma once

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

#include <memory>
#include <vector>

class TLBrowserController;
class TLBrowserItem;

// One catalogued file as the metadata providers read it.
class TLBrowserItemMetadata : public TLBrowserItemMetadataSource
{
public:
    explicit TLBrowserItemMetadata(std::shared_ptr<TLBrowserItem> item) : m_item(std::move(item)) {}

    QDateTime creationDate() const override;
    QDateTime modificationDate() const override;
    QString dimensions() const override;
    QString parentPathForDisplay() const override;
    QString parentFolder() const override;
    quint64 fileSize() const override;
    QString name() const override;
    QString type() const override;
    QString supertype() const override;
    QVariantMap metadata() const override;
    QString notes() const override;
    QStringList arrangedKeywords() const override;

private:
    std::shared_ptr<TLBrowserItem> m_item;
};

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
    std::vector<std::unique_ptr<TLBrowserItemMetadata>> m_selected;
};
