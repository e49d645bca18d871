// The browser window's commands on the files behind its items: removing items, trashing and
// putting back their files, moving them into a folder, and relinking items whose files moved.

#include "Tessellaray/Source/Browser/TLBrowserController.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Windows/Alert.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Volumes/Volume.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "Tessellaray/Source/Core/TLRelinkItemsSheetController.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QUrl>

namespace {

using Mover = TLDestinationFoldersPanelController;

constexpr int fileSizeCriterion = 7;

QList<platform::KeyValueObject> keyValueObjects(const QList<TLBrowserItemPtr> &items)
{
    QList<platform::KeyValueObject> objects;
    objects.reserve(items.size());
    for (const TLBrowserItemPtr &item : items)
        objects.append(item);
    return objects;
}

// One selected item on its way into a folder.
struct FileToMove
{
    TLBrowserItemPtr item;
    QString path;
    QString name;
};

// The user attributes (label, rating, tags ...) the original has and its copy lacks.
bool copyDroppedAttributes(const QString &original, const QString &copy)
{
    const QStringList kept = platform::ExtendedAttributes::names(copy);
    for (const QString &name : platform::ExtendedAttributes::names(original)) {
        if (!kept.contains(name))
            return true;
    }
    return false;
}

// The item now stands for the file at path.
void pointItemAtPath(TLBrowserItem &item, const QString &path)
{
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (bookmark.isEmpty())
        return;
    item.setBookmark(bookmark);
    item.setStoredPath(QString());
    // One look-up for both: it resolves every folder of the path.
    const platform::Volume volume = platform::Volumes::volumeForPath(path);
    item.setVolume(volume.isValid() ? volume.number() : qint16(0));
    item.setValue(QStringLiteral("host"), volume.host());
}

} // namespace

QString TLBrowserController::resolvedPathOfItem(const TLBrowserItem &item) const
{
    const TLBrowserDocument *browser = browserDocument();
    return item.resolvedPathRelativeToBasePath(browser ? browser->filePath() : QString(),
                                               browser ? browser->savedPath() : QString(), false);
}

void TLBrowserController::syncContentWithDocument()
{
    // Undoing a removal puts items back into the store and redoing it takes them out again;
    // the grid shows what the store holds.
    const TLBrowserDocument *browser = browserDocument();
    const QList<platform::KeyValueObject> content = keyValueObjects(browser ? browser->items() : QList<TLBrowserItemPtr>());
    if (content == m_itemController->content())
        return;
    m_itemController->setContent(content);
    forgetProvidersOfRemovedItems();
    refreshItemCount();
}

// MARK: Removing and trashing

void TLBrowserController::deleteItems(QObject *)
{
    TLBrowserDocument *browser = browserDocument();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (!browser || selected.isEmpty())
        return;
    for (const TLBrowserItemPtr &item : selected)
        browser->store()->deleteObject(item);
    m_itemController->removeObjects(keyValueObjects(selected));
    if (platform::UndoManager *manager = browser->undoManager())
        manager->setActionName(tr("Delete Items"));
    forgetProvidersOfRemovedItems();
    refreshItemCount();
    reloadItems(std::nullopt);
}

void TLBrowserController::moveFileToTrash(QObject *sender)
{
    TLBrowserDocument *browser = browserDocument();
    if (!browser)
        return;
    if (!hasSelection()) {
        if (!browser->fileURL().isEmpty())
            browser->moveFileToTrash(sender);
        return;
    }
    platform::UndoManager *manager = browser->undoManager();
    if (manager)
        manager->beginUndoGrouping();
    moveItemFilesToTrash(selectedItems());
    deleteItems(nullptr);
    if (manager) {
        manager->endUndoGrouping();
        manager->setActionName(tr("Move Files to Trash"));
    }
}

void TLBrowserController::moveItemFilesToTrash(const QList<TLBrowserItemPtr> &items)
{
    QStringList originalPaths;
    QStringList trashedPaths;
    bool failed = false;
    for (const TLBrowserItemPtr &item : items) {
        const QString path = resolvedPathOfItem(*item);
        const QString trashed = path.isEmpty() ? QString() : platform::Trash::moveToTrash(path);
        failed = failed || trashed.isEmpty();
        originalPaths.append(path);
        // Only a file that went is put back; one that stayed keeps its place.
        trashedPaths.append(trashed);
    }
    if (TLBrowserDocument *browser = browserDocument(); browser && browser->undoManager())
        browser->undoManager()->registerUndo(this, [this, items, originalPaths, trashedPaths] {
            restoreItemFiles(items, originalPaths, trashedPaths);
        });
    for (const TLBrowserItemPtr &item : items)
        item->setThumbnailQueued(false);
    if (failed)
        beep();
    reloadItems(std::nullopt);
}

void TLBrowserController::restoreItemFiles(const QList<TLBrowserItemPtr> &items, const QStringList &originalPaths,
                                           const QStringList &trashedPaths)
{
    bool failed = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString original = originalPaths.value(i);
        const QString trashed = trashedPaths.value(i);
        // putBack never replaces a file that took the old place and fails when the old
        // folder is gone; the file then stays in the Trash.
        if (trashed.isEmpty() || original.isEmpty() || !platform::Trash::putBack(trashed, original))
            failed = true;
    }
    if (TLBrowserDocument *browser = browserDocument(); browser && browser->undoManager())
        browser->undoManager()->registerUndo(this, [this, items] { moveItemFilesToTrash(items); });
    if (failed)
        beep();
}

// MARK: Moving into a folder

void TLBrowserController::moveFileToFolder(QObject *sender)
{
    moveSelectionToFolder(TLService<TLDestinationFoldersService>::shared().destinationFolderAtIndex(tagOfSender(sender)));
}

void TLBrowserController::moveSelectionToFolder(const QString &folderPath)
{
    TLBrowserDocument *browser = browserDocument();
    const QList<TLBrowserItemPtr> selected = selectedItems();
    if (!browser || selected.isEmpty())
        return;
    const QString folder = folderPath.isNull() ? QString() : QDir::cleanPath(folderPath);
    const qint16 volume = folder.isEmpty() ? 0 : TLString::volumeOfPath(folder);
    if (folder.isEmpty() || volume == 0 || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        beep();
        return;
    }

    QList<FileToMove> sameVolume;
    QList<FileToMove> otherVolume;
    QHash<QString, int> names;
    quint64 sizeToCopy = 0;
    for (const TLBrowserItemPtr &item : selected) {
        QString path;
        if (!item->bookmark().isEmpty()) {
            path = resolvedPathOfItem(*item);
        } else if (!item->storedPath().isEmpty()) {
            // Items of older browsers get a bookmark on the way, without an undo entry.
            path = item->storedPath();
            browser->setUndoEnabled(false);
            const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
            if (!bookmark.isEmpty()) {
                item->setBookmark(bookmark);
                item->setStoredPath(QString());
            }
            browser->setUndoEnabled(true);
            browser->updateChangeCount(platform::Document::ChangeDone);
        }
        const QString name = QFileInfo(path).fileName();
        if (path.isEmpty() || name.isEmpty())
            continue;
        if (TLString::volumeOfPath(path) == volume) {
            if (QFileInfo(path).absolutePath() == folder)
                continue;
            sameVolume.append({item, path, name});
        } else {
            otherVolume.append({item, path, name});
            // The bytes a copy writes, as the mover itself reckons them.
            const QFileInfo file(path);
            sizeToCopy += file.isFile() ? quint64(file.size()) : 0;
        }
        ++names[name];
    }

    const auto logNoSpace = [] {
        TLLogPanelController::sharedInstance()->addEntry(
            TLError::localizedDescription(TLError::errorWithType(TLError::NoSpaceForFiles)), true);
    };
    if (sizeToCopy > 0 && !Mover::hasRoomForCopy(folder, sizeToCopy)) {
        logNoSpace();
        return;
    }
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        if (name.value() > 1 || present.contains(name.key())) {
            beep();
            return;
        }
    }

    // Every list is tried; any file that did not arrive makes the command fail, even when the
    // files after it arrived.
    bool anyCall = false;
    bool failed = false;
    bool noSpace = false;
    QStringList attributesDropped;
    QList<TLBrowserItemPtr> moved;
    for (const QList<FileToMove> *list : {&sameVolume, &otherVolume}) {
        const bool copies = list == &otherVolume;
        for (const FileToMove &file : *list) {
            anyCall = true;
            const qint32 result = Mover::moveFile(file.path, folder);
            if (result != Mover::MoveDone) {
                failed = true;
                noSpace = noSpace || result == Mover::NotEnoughSpace;
                break;
            }
            const QString destination = folder + QLatin1Char('/') + file.name;
            // A copy leaves the original, which the item keeps pointing at.
            if (copies || QFileInfo::exists(file.path)) {
                if (copyDroppedAttributes(file.path, destination))
                    attributesDropped.append(destination);
            } else {
                moved.append(file.item);
                pointItemAtPath(*file.item, destination);
            }
        }
    }

    reloadItems(selected);
    for (const TLBrowserItemPtr &item : selected) {
        if (moved.contains(item))
            continue;
        const QByteArray fresh = TLBookmark::updatedBookmark(item->bookmark());
        if (!fresh.isEmpty())
            pointItemAtPath(*item, TLBookmark::resolvedOrStoredBookmarkPath(fresh));
    }
    if (!attributesDropped.isEmpty())
        TLLogPanelController::sharedInstance()->addEntry(
            tr("The destination folder cannot keep labels, ratings or tags; these files arrived without them: %1")
                .arg(attributesDropped.join(QStringLiteral(", "))),
            true);
    if (noSpace)
        logNoSpace();
    if (!anyCall || failed)
        beep();
}

// MARK: Relinking

void TLBrowserController::relinkSelection(QObject *)
{
    auto *sheet = TLRelinkItemsSheetController::relinkItemsSheetController().release();
    sheet->setParent(this);
    connect(sheet, &TLRelinkItemsSheetController::ended, sheet, &QObject::deleteLater);
    sheet->runForWindowController(this, [this](const QStringList &volumes) { relinkSelectionOnVolumes(volumes); });
}

void TLBrowserController::relinkSelectionOnVolumes(const QStringList &volumes)
{
    if (!browserDocument())
        return;
    const QList<TLBrowserItemPtr> selected = selectedItems();
    const qint32 count = qint32(selected.size());
    QList<TLRelinkItemsOperation::Item> requests;
    for (const TLBrowserItemPtr &item : selected)
        requests.append({item->ID(), item->bookmark(), {}});
    TLRelinkItemsOperation::relinkWithProgress(
        requests, volumes, this, [this, count](const QList<TLRelinkItemsOperation::Item> &results) {
            TLBrowserDocument *browser = browserDocument();
            if (!browser)
                return;
            QList<TLBrowserItemPtr> relinked;
            browser->setUndoEnabled(false);
            for (const TLRelinkItemsOperation::Item &result : results) {
                // The item may have been removed from the catalog while the search ran.
                const TLBrowserItemPtr item =
                    result.url.isEmpty() ? TLBrowserItemPtr() : browser->browserItemWithID(result.ID);
                if (!item)
                    continue;
                pointItemAtPath(*item, result.url.toLocalFile());
                item->setAvailable(true);
                relinked.append(item);
            }
            browser->setUndoEnabled(true);
            if (!relinked.isEmpty()) {
                browser->updateChangeCount(platform::Document::ChangeDone);
                reloadItems(relinked);
            }
            showSummary(tr("Relinking complete"),
                        tr("%1 of %2 item(s) were located and relinked.").arg(relinked.size()).arg(count));
        });
}

void TLBrowserController::showSummary(const QString &message, const QString &information)
{
    platform::Alert alert;
    alert.alertStyle = platform::Alert::Informational;
    alert.messageText = message;
    alert.informativeText = information;
    alert.beginSheetModalForWindow(window(), {});
}

// MARK: Duplicates and changed files

void TLBrowserController::displayDuplicates(QObject *)
{
    const TLBrowserDocument *browser = browserDocument();
    if (!browser)
        return;
    const QList<TLBrowserItemPtr> all = browser->items();
    QHash<quint64, QList<TLBrowserItemPtr>> bySize;
    QList<quint64> sizeOrder;
    for (const TLBrowserItemPtr &item : all) {
        item->setDuplicate(false);
        QList<TLBrowserItemPtr> &same = bySize[item->fileSize()];
        if (same.isEmpty())
            sizeOrder.append(item->fileSize());
        same.append(item);
    }
    // Only files that share their size with another are looked for and read.
    // The files are found by the reads, off the main thread.
    QList<TLDuplicateFinder::File> candidates;
    for (const quint64 size : std::as_const(sizeOrder)) {
        const QList<TLBrowserItemPtr> &same = bySize.value(size);
        if (same.size() > 1) {
            for (const TLBrowserItemPtr &item : same)
                candidates.append({item->ID(), item->pathLocator(browser->filePath(), browser->savedPath()), item->fileSize()});
        }
    }
    const auto finder = std::make_shared<TLDuplicateFinder>(candidates);
    TLOperationProgress::Options options;
    options.title = tr("Finding duplicates…");
    options.maxConcurrentOperations = TLDuplicateFinder::concurrentReads();
    TLOperationProgress::start(
        finder->reads(), options, [finder] { return TLOperationProgress::Reading{finder->fraction(), {}}; }, this,
        [this, finder](bool cancelled) {
            const TLBrowserDocument *browser = browserDocument();
            if (cancelled || !browser)
                return;
            const QSet<quint32> found = finder->duplicates();
            // Items added while the files were read are no duplicates of anything yet.
            for (const TLBrowserItemPtr &item : browser->items())
                item->setDuplicate(found.contains(item->ID()));
            filterWithSearchPredicate(platform::Predicate::comparison(QStringLiteral("duplicate"),
                                                                      platform::Predicate::Operator::Equal, true));
            const int previous = sortCriterion();
            setSortCriterion(fileSizeCriterion);
            setSavedSortCriterion(previous);
        });
}

void TLBrowserController::updateEligibleItems(QObject *)
{
    TLBrowserDocument *browser = browserDocument();
    if (!browser)
        return;
    const double thumbnailSize = TLPreferences::intForKey(QStringLiteral("ThumbnailSize"));
    const QStringList audioTypes = TLOpenTypes::supportedAudioTypes();
    const QStringList movieTypes = TLOpenTypes::supportedMovieTypes();
    const QList<TLBrowserItemPtr> all = browser->items();
    QList<TLBrowserItemPtr> updated;
    browser->setUndoEnabled(false);
    for (const TLBrowserItemPtr &item : all) {
        bool stale = false;
        QString path;
        if (!item->bookmark().isEmpty()) {
            path = TLBookmark::resolvedBookmarkRelativeToBasePath(item->bookmark(), browser->filePath(),
                                                                  browser->savedPath(), false, &stale)
                       .toLocalFile();
        } else {
            path = resolvedPathOfItem(*item);
        }
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // Read as when the item was added, so that an unchanged file compares equal.
        const TLFileInfo file = TLFileInfo::fileInfoWithPath(path);
        QDateTime modified = file.modificationDate();
        if (!modified.isValid() || modified == TLFileInfo::unknownDate())
            modified = QDateTime::fromSecsSinceEpoch(0);
        const quint64 size = file.fileSize();
        const platform::Size thumbnail = item->thumbnail()->size();
        const bool wrongSize = !audioTypes.contains(item->type()) && thumbnail.width != thumbnailSize
                               && thumbnail.height != thumbnailSize;
        const bool noDuration = movieTypes.contains(item->type())
                                && item->value(QStringLiteral("durationString")).toString().isEmpty();
        const bool renewed = stale;
        if (stale) {
            const QString host = TLString::hostNameForPath(path);
            const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
            if (!bookmark.isEmpty()) {
                item->setBookmark(bookmark);
                item->setStoredPath(QString());
                item->setValue(QStringLiteral("host"), host);
            }
        }
        if (wrongSize || noDuration || item->modificationDate() != modified || item->fileSize() != size) {
            item->setValue(QStringLiteral("modificationDate"), modified);
            item->setValue(QStringLiteral("fileSize"), size);
            item->setThumbnailNeedsUpdate(true);
            updated.append(item);
        } else if (renewed) {
            updated.append(item);
        }
    }
    browser->setUndoEnabled(true);
    if (!updated.isEmpty()) {
        browser->updateChangeCount(platform::Document::ChangeDone);
        reloadItems(updated);
        installThumbnailTaskTimer();
    }
    showSummary(tr("Update complete"),
                tr("%1 of %2 items needed updating.").arg(updated.size()).arg(all.size()));
}
