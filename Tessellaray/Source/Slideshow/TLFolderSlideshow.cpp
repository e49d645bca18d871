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

TLSlideshowItems TLFolderSlideshow::cacheItems()
{
    const bool nested = options().value(TLSlideshowOptions::openNestedFoldersKey).toBool();
    const std::shared_ptr<TLFileIterator> walker =
        TLFileIterator::iteratorForDirectories(m_folders, options().openTypes(), !nested, false);
    bool wasCancelled = cancelled();
    const QList<QVariantMap> files = walker->filesWithSorting(3, {}, false, &wasCancelled);
    TLSlideshowItems found;
    found.reserve(files.size());
    for (const QVariantMap &file : files) {
        auto item = std::make_shared<TLSlideshowItem>();
        item->values = file;
        item->setFlagged(false);
        found.append(item);
    }
    setUnsortedItems(found);
    setCancelled(wasCancelled);
    return found;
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
