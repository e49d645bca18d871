/*
 * Turns the result of a folder walk into slides in two steps. collectItems() starts the walk, and
 * its callback wraps each file's values in a slide item and keeps them in m_collected;
 * cacheItems() then hands over that list without going to the disk. documentAtIndex() opens a
 * slide's file by path alone.
 */
#include "Tessellaray/Source/Slideshow/TLFolderSlideshow.h"

#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"

TLFolderSlideshow::TLFolderSlideshow(const QStringList &folders, const std::optional<platform::Screen> &screen)
    : TLSlideshow(screen), m_folders(folders)
{
}

TLFolderSlideshow::~TLFolderSlideshow() = default;

void TLFolderSlideshow::slideshowWindowDidLoad()
{
    // Folders have no order of their own to offer.
    removeFirstSortingMenuCodes();
}

void TLFolderSlideshow::collectItems(std::function<void()> collected)
{
    const bool nested = options().value(TLSlideshowOptions::openNestedFoldersKey).toBool();
    TLFileIterator::iteratorForDirectories(m_folders, options().openTypes(), !nested, false)
        ->collectFiles(3, {}, false, this,
                       [this, collected = std::move(collected)](const TLFileIterator::Collection &walked) {
                           // Cleared first, so a second walk replaces the earlier result and does
                           // not add to it.
                           m_collected.clear();
                           m_collected.reserve(walked.files.size());
                           for (const QVariantMap &file : walked.files) {
                               auto item = std::make_shared<TLSlideshowItem>();
                               item->values = file;
                               item->setFlagged(false);
                               m_collected.append(item);
                           }
                           // Set before the callback, so the caller can already ask cancelled()
                           // there. Files that a cancelled walk reports are kept.
                           setCancelled(walked.cancelled);
                           collected();
                       });
}

TLSlideshowItems TLFolderSlideshow::cacheItems()
{
    setUnsortedItems(m_collected);
    return m_collected;
}

platform::Document *TLFolderSlideshow::documentAtIndex(qint32 index)
{
    if (index < 0 || index >= items().size())
        return nullptr;
    const TLSlideshowItemPtr item = items().at(index);
    platform::Document *document = openDocumentAtPath(item->path(), nullptr, platform::Rect(), 0);
    if (!document) {
        dropItem(item);
        return nullptr;
    }
    // A turn already on the item wins. An orientation that changes nothing leaves the item without
    // one, so it is read again at the next opening.
    if (!item->transform) {
        const auto *conforming = dynamic_cast<const DocumentConforming *>(document);
        if (const std::optional<qint32> orientation = conforming ? conforming->embeddedOrientation() : std::nullopt) {
            const TLTransform transform = TLTransform::transformWithEmbeddedOrientation(*orientation);
            if (transform.transformed())
                item->transform = transform;
        }
    }
    return document;
}
