#pragma once

#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <optional>

// One file of the folder popover: the file record it was made from (of the folder walk, or an
// item dictionary of a slideshow) and what the popover learns about it: its thumbnail, the
// movie time, whether the file is open as a document. The record keeps its own keys ("path",
// "flag", "crop", "label", "mdate", "rating", "duration"); the popover numbers it there under
// "quickLookID" while it shows.
//
// Main thread only.
class TLFolderPopoverItem : public TLThumbnailProviding
{
public:
    static const QString quickLookIDKey; // "quickLookID"

    explicit TLFolderPopoverItem(const QVariantMap &sourceItem);
    ~TLFolderPopoverItem() override;

    const QVariantMap &sourceItem() const { return m_sourceItem; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    bool thumbnailNeedsUpdate() const { return m_thumbnailNeedsUpdate; }
    void setThumbnailNeedsUpdate(bool needs) { m_thumbnailNeedsUpdate = needs; }
    bool thumbnailQueued() const { return m_thumbnailQueued; }
    void setThumbnailQueued(bool queued) { m_thumbnailQueued = queued; }

    QString path() const;
    bool flag() const;
    // The crop rectangle as text; empty for none.
    QString crop() const;
    QDateTime mdate() const;
    // The path's extension, or the file's type without one.
    QString type() const;
    quint32 quickLookID() const;
    void setQuickLookID(quint32 identifier);
    void removeQuickLookID();
    void setDurationString(const QString &duration);
    // The turn a reply's Exif orientation asked for, kept for later thumbnails.
    std::optional<TLTransform> transform() const { return m_transform; }
    void setTransform(const TLTransform &transform) { m_transform = transform; }

    // The item's own thumbnail.
    void setThumbnail(std::shared_ptr<TLThumbnail> thumbnail);
    // An open document's thumbnail, shown (turned and adjusted as the document shows it) for
    // as long as the document keeps it.
    void setSharedThumbnail(TLThumbnail *thumbnail);

    bool available() const override { return true; }
    TLScalableImage badgeImage() const override;
    QString durationString() const override;
    bool hasRestorableState() const override { return false; }
    TLScalableImage icon() const override;
    QString infoString() const override { return {}; }
    int label() const override;
    TLMetadataProviders metadataProviders() const override { return {}; }
    QString name() const override;
    TLScalableImage overlayImage() const override { return {}; }
    int rating() const override;
    TLThumbnail *thumbnail() const override;
    QString toolTipString() const override { return name(); }

private:
    QVariantMap m_sourceItem;
    bool m_open = false;
    bool m_thumbnailNeedsUpdate = false;
    bool m_thumbnailQueued = false;
    std::shared_ptr<TLThumbnail> m_thumbnail;
    QPointer<TLThumbnail> m_sharedThumbnail;
    std::optional<TLTransform> m_transform;
};
