#pragma once

#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <memory>
#include <optional>

namespace platform {
class CollectionViewItem;
}

// One chapter of a movie as the chapters popover's grid shows it: its picture, name and start
// time, the current chapter marked with a triangle pointing right. Main thread only.
class TLMovieChapterItem : public TLThumbnailProviding
{
public:
    // A chapter as the movie window keeps it, picture included, from one showing of the popover
    // to the next.
    struct Chapter
    {
        QString name;
        std::optional<platform::MediaTime> start;
        // The start as a fraction of the movie's length.
        double percent = 0;
        // A black picture of the movie's size until the chapter's frame arrives.
        std::unique_ptr<TLThumbnail> thumbnail;
        bool needsThumbnail = true;
    };

    explicit TLMovieChapterItem(std::shared_ptr<Chapter> sourceItem);
    ~TLMovieChapterItem() override;

    const std::shared_ptr<Chapter> &sourceItem() const { return m_sourceItem; }
    bool currentChapter() const { return m_currentChapter; }
    void setCurrentChapter(bool current) { m_currentChapter = current; }
    // The grid's cell that shows the item, while one does.
    platform::CollectionViewItem *viewItem() const { return m_viewItem; }
    void setViewItem(platform::CollectionViewItem *item) { m_viewItem = item; }

    // The marker of the current chapter: 36 by 48 points, a white triangle pointing right with
    // a black shadow.
    static TLScalableImage currentChapterMarker();

    bool available() const override { return true; }
    TLScalableImage badgeImage() const override { return {}; }
    QString durationString() const override;
    bool hasRestorableState() const override { return false; }
    TLScalableImage icon() const override;
    QString infoString() const override { return QStringLiteral(""); }
    int label() const override { return 0; }
    TLMetadataProviders metadataProviders() const override { return {}; }
    QString name() const override { return m_sourceItem ? m_sourceItem->name : QString(); }
    TLScalableImage overlayImage() const override;
    int rating() const override { return 0; }
    TLThumbnail *thumbnail() const override;
    QString toolTipString() const override { return {}; }

private:
    std::shared_ptr<Chapter> m_sourceItem;
    platform::CollectionViewItem *m_viewItem = nullptr;
    bool m_currentChapter = false;
};
