/*
 * Runs the commands that act on the disk files behind a window's catalog items, and keeps the
 * items' bookmarks, volumes, dates and marks in step with what happened on disk. Commands ask the
 * host for the document and its items, work out paths, call the trash, mover, search or reader,
 * then write the outcome into the items and report through the host or a signal. Trashing and
 * restoring register each other with the undo manager, while relinking and updating switch undo
 * off and mark the document changed by hand. Relinking and the duplicate search end in callbacks
 * that run later, so these ask the host for the document again and match results to items by ID.
 */
#include "Tessellaray/Source/Browser/TLBrowserFiles.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Volumes/Volume.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSelectionHost.h"
#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace {

using Mover = TLDestinationFoldersPanelController;

// One selected item on its way into a folder.
struct FileToMove
{
    // The item is held by shared pointer so that it can be pointed at the new place once its file
    // has moved. The name is the last part of the path; it serves both the clash check and the
    // building of the destination path.
    TLBrowserFiles::ItemPtr item;
    QString path;
    QString name;
};

// The user attributes (label, rating, tags ...) the original has and its copy lacks.
bool copyDroppedAttributes(const QString &original, const QString &copy)
{
    const QStringList kept = platform::ExtendedAttributes::names(copy);
    for (const QString &name : platform::ExtendedAttributes::names(original)) {
        // Names alone are compared, so an attribute present on both files with different values
        // does not count as dropped. The first missing name settles the answer.
        if (!kept.contains(name))
            return true;
    }
    return false;
}

// The item now stands for the file at path.
// false, with the item unchanged, when no file is at the path (any more).
bool pointItemAtPath(TLBrowserItem &item, const QString &path)
{
    // The bookmark is made before any setter runs, because the failure return has to leave the
    // item untouched.
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (bookmark.isEmpty())
        return false;
    item.setBookmark(bookmark);
    // An item is located either by bookmark or by stored path. With the bookmark set, the old path
    // would only name a place the file has left.
    item.setStoredPath(QString());
    // One look-up for both: it resolves every folder of the path.
    const platform::Volume volume = platform::Volumes::volumeForPath(path);
    // Zero stands for no known volume; moveSelectionToFolder() reads a zero from its own volume
    // look-up the same way.
    item.setVolume(volume.isValid() ? volume.number() : qint16(0));
    item.setValue(QStringLiteral("host"), volume.host());
    return true;
}

} // namespace

// The host is kept by reference and not owned, so it must outlive every call made here, including
// the callbacks of long searches.
TLBrowserFiles::TLBrowserFiles(TLBrowserSelectionHost &host, QObject *parent)
    : QObject(parent),
      m_host(host)
{
}

QString TLBrowserFiles::resolvedPathOfItem(const TLBrowserItem &item) const
{
    // Without a document both base paths are empty strings, and the item is resolved without a
    // browser file to be relative to.
    const TLBrowserDocument *browser = m_host.document();
    return item.resolvedPathRelativeToBasePath(browser ? browser->filePath() : QString(),
                                               browser ? browser->savedPath() : QString(), false);
}

// MARK: Removing and trashing

void TLBrowserFiles::deleteSelection()
{
    TLBrowserDocument *browser = m_host.document();
    const QList<ItemPtr> selected = m_host.selectedItems();
    if (!browser || selected.isEmpty())
        return;
    // The list holds shared pointers, so the items stay alive after the store lets them go and can
    // still be handed to the slots of itemsRemoved().
    for (const ItemPtr &item : selected)
        browser->store()->deleteObject(item);
    if (platform::UndoManager *manager = browser->undoManager())
        manager->setActionName(tr("Delete Items"));
    Q_EMIT itemsRemoved(selected);
}

// The group makes one undo step out of the file moves and the catalog removal. Files go first,
// while their items are still in the catalog. deleteSelection() then asks the host for the
// selection again, so the reload at the end of moveItemFilesToTrash() must leave the selection as
// it was.
void TLBrowserFiles::trashSelection()
{
    TLBrowserDocument *browser = m_host.document();
    const QList<ItemPtr> selected = m_host.selectedItems();
    if (!browser || selected.isEmpty())
        return;
    platform::UndoManager *manager = browser->undoManager();
    if (manager)
        manager->beginUndoGrouping();
    moveItemFilesToTrash(selected);
    deleteSelection();
    if (manager) {
        manager->endUndoGrouping();
        // Set last because deleteSelection() has just named the action "Delete Items"; set
        // earlier, this name would be replaced.
        manager->setActionName(tr("Move Files to Trash"));
    }
}

void TLBrowserFiles::moveItemFilesToTrash(const QList<ItemPtr> &items)
{
    // The two lists run parallel to items, with an empty string wherever there is nothing to
    // record. If the second of three files stays, trashedPaths is (first, empty, third), so
    // restoreItemFiles() can still match by position.
    QStringList originalPaths;
    QStringList trashedPaths;
    bool failed = false;
    for (const ItemPtr &item : items) {
        const QString path = resolvedPathOfItem(*item);
        const QString trashed = path.isEmpty() ? QString() : platform::Trash::moveToTrash(path);
        // One failure is remembered and the loop goes on, so the remaining files still get their
        // turn and the user hears a single beep. An item without a path counts as a failure too.
        failed = failed || trashed.isEmpty();
        originalPaths.append(path);
        // Only a file that went is put back; one that stayed keeps its place.
        trashedPaths.append(trashed);
    }
    // The captured shared pointers keep the items alive in the undo stack even after they have
    // left the catalog.
    if (TLBrowserDocument *browser = m_host.document(); browser && browser->undoManager())
        browser->undoManager()->registerUndo(this, [this, items, originalPaths, trashedPaths] {
            restoreItemFiles(items, originalPaths, trashedPaths);
        });
    for (const ItemPtr &item : items)
        item->setThumbnailQueued(false);
    if (failed)
        m_host.beep();
    m_host.reloadAllItems();
}

void TLBrowserFiles::restoreItemFiles(const QList<ItemPtr> &items, const QStringList &originalPaths,
                                      const QStringList &trashedPaths)
{
    bool failed = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // value() gives an empty string past the end of a list, so a list shorter than items leads
        // to a counted failure instead of a read out of bounds.
        const QString original = originalPaths.value(i);
        const QString trashed = trashedPaths.value(i);
        // putBack never replaces a file that took the old place and fails when the old
        // folder is gone; the file then stays in the Trash.
        if (trashed.isEmpty() || original.isEmpty() || !platform::Trash::putBack(trashed, original))
            failed = true;
    }
    // Registers the opposite step, so the two methods alternate between undo and redo. Only the
    // items are passed: the paths are worked out afresh, and the files get new places in the Trash
    // each time.
    if (TLBrowserDocument *browser = m_host.document(); browser && browser->undoManager())
        browser->undoManager()->registerUndo(this, [this, items] { moveItemFilesToTrash(items); });
    if (failed)
        m_host.beep();
}

// MARK: Moving into a folder

void TLBrowserFiles::moveSelectionToFolder(const QString &folderPath)
{
    // Works in three stages: sort the selection by volume, run the checks for space and name
    // clashes, then move. No file is touched before the checks have passed.
    TLBrowserDocument *browser = m_host.document();
    const QList<ItemPtr> selected = m_host.selectedItems();
    if (!browser || selected.isEmpty())
        return;
    // Cleaning lets the folder be compared as text with absolutePath() further down. "/data/pics/"
    // becomes "/data/pics", which equals the folder of "/data/pics/x.jpg"; with the slash left on,
    // that file would not be seen as already there.
    const QString folder = folderPath.isNull() ? QString() : QDir::cleanPath(folderPath);
    const qint16 volume = folder.isEmpty() ? 0 : TLString::volumeOfPath(folder);
    if (folder.isEmpty() || volume == 0 || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        m_host.beep();
        return;
    }

    QList<FileToMove> sameVolume;
    QList<FileToMove> otherVolume;
    QHash<QString, int> names;
    quint64 sizeToCopy = 0;
    for (const ItemPtr &item : selected) {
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
            // The bookmark was set without an undo entry, so the document is told of the change
            // directly.
            browser->updateChangeCount(platform::Document::ChangeDone);
        }
        const QString name = QFileInfo(path).fileName();
        if (path.isEmpty() || name.isEmpty())
            continue;
        if (TLString::volumeOfPath(path) == volume) {
            // A file already in the folder is skipped and its name not counted. It still shows up
            // in the folder listing below, so another selected file of the same name is refused
            // all the same.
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
    // Files on the folder's own volume add nothing to the size, so a selection without copies
    // skips this check.
    if (sizeToCopy > 0 && !Mover::hasRoomForCopy(folder, sizeToCopy)) {
        logNoSpace();
        return;
    }
    // Hidden and system entries are listed as well, because a name they hold is just as taken as a
    // visible one.
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        // Selecting /a/x.jpg and /b/x.jpg gives a count of 2 for x.jpg: both would land on the
        // same path. A single clash stops the whole command, so the selection is not left half
        // moved by it.
        if (name.value() > 1 || present.contains(name.key())) {
            m_host.beep();
            return;
        }
    }

    // Every list is tried; any file that did not arrive makes the command fail, even when the
    // files after it arrived.
    bool anyCall = false;
    bool failed = false;
    bool noSpace = false;
    QStringList attributesDropped;
    QList<ItemPtr> moved;
    for (const QList<FileToMove> *list : {&sameVolume, &otherVolume}) {
        const bool copies = list == &otherVolume;
        for (const FileToMove &file : *list) {
            anyCall = true;
            const qint32 result = Mover::moveFile(file.path, folder);
            if (result != Mover::MoveDone) {
                failed = true;
                noSpace = noSpace || result == Mover::NotEnoughSpace;
                // Ends the current list only. If the second of three files on the same volume
                // fails, the third is not tried, but the files from other volumes still are.
                break;
            }
            const QString destination = folder + QLatin1Char('/') + file.name;
            // A copy leaves the original, which the item keeps pointing at.
            if (copies || QFileInfo::exists(file.path)) {
                if (copyDroppedAttributes(file.path, destination))
                    attributesDropped.append(destination);
            } else {
                // Reached only when the original is gone from its old path, so the item has to
                // follow its file.
                moved.append(file.item);
                pointItemAtPath(*file.item, destination);
            }
        }
    }

    m_host.reloadItems(selected);
    // The items left over are those whose file was copied, failed or was skipped. Their bookmarks
    // are refreshed where a newer one is returned; an empty result leaves the item alone.
    for (const ItemPtr &item : selected) {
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
    // Logged after both lists are done, so running out of space in each of them still gives one
    // entry.
    if (noSpace)
        logNoSpace();
    // The beep also covers a selection in which nothing was tried, for example when the files were
    // already in the folder.
    if (!anyCall || failed)
        m_host.beep();
}

// MARK: Relinking

void TLBrowserFiles::relinkSelectionOnVolumes(const QStringList &volumes)
{
    if (!m_host.document())
        return;
    const QList<ItemPtr> selected = m_host.selectedItems();
    // Taken now because the selection may be another one by the time the search ends; the summary
    // must give the total that was asked for.
    const qint32 count = qint32(selected.size());
    QList<TLRelinkItemsOperation::Item> requests;
    // The search gets IDs and bookmarks instead of the items themselves. The third field, the URL,
    // starts empty, and a result whose URL is still empty counts as not found.
    for (const ItemPtr &item : selected)
        requests.append({item->ID(), item->bookmark(), {}});
    TLRelinkItemsOperation::relinkWithProgress(
        requests, volumes, this, [this, count](const QList<TLRelinkItemsOperation::Item> &results, bool) {
            TLBrowserDocument *browser = m_host.document();
            if (!browser)
                return;
            QList<ItemPtr> relinked;
            // Relinking makes no undo entries. The switch must be turned back on before the
            // callback ends, so the loop skips items with continue and has no early return.
            browser->setUndoEnabled(false);
            for (const TLRelinkItemsOperation::Item &result : results) {
                // The item may have been removed from the catalog while the search ran.
                const ItemPtr item =
                    result.url.isEmpty() ? ItemPtr() : browser->browserItemWithID(result.ID);
                // A file found early in a long search may have gone again by its end: that
                // item is not relinked, nor counted.
                if (!item || !pointItemAtPath(*item, result.url.toLocalFile()))
                    continue;
                item->setAvailable(true);
                relinked.append(item);
            }
            browser->setUndoEnabled(true);
            if (!relinked.isEmpty()) {
                browser->updateChangeCount(platform::Document::ChangeDone);
                m_host.reloadItems(relinked);
            }
            // Sent even when nothing was found, as in "0 of 3", so the user learns that the search
            // has ended.
            Q_EMIT summary(tr("Relinking complete"),
                        tr("%1 of %2 item(s) were located and relinked.").arg(relinked.size()).arg(count));
        });
}

// MARK: Duplicates and changed files

void TLBrowserFiles::findDuplicates()
{
    const TLBrowserDocument *browser = m_host.document();
    if (!browser)
        return;
    const QList<ItemPtr> all = browser->items();
    QHash<quint64, QList<ItemPtr>> bySize;
    // QHash has no fixed order, so the sizes are also kept in the order first met. Sizes 10, 20,
    // 10, 30, 20 give the order 10, 20, 30; the candidates are the two items of 10, then the two
    // of 20, and 30 drops out.
    QList<quint64> sizeOrder;
    for (const ItemPtr &item : all) {
        // Old marks are cleared at once, so a cancelled search leaves these items unmarked.
        item->setDuplicate(false);
        QList<ItemPtr> &same = bySize[item->fileSize()];
        // The look-up above creates an empty list for a new size, so this test has to come before
        // the append.
        if (same.isEmpty())
            sizeOrder.append(item->fileSize());
        same.append(item);
    }
    // Only files that share their size with another are looked for and read.
    // The files are found by the reads, off the main thread.
    QList<TLDuplicateFinder::File> candidates;
    for (const quint64 size : std::as_const(sizeOrder)) {
        const QList<ItemPtr> &same = bySize.value(size);
        if (same.size() > 1) {
            for (const ItemPtr &item : same)
                candidates.append(
                    {item->ID(), item->pathLocator(browser->filePath(), browser->savedPath()), item->fileSize()});
        }
    }
    // Shared by the progress and completion callbacks, which keep the finder alive after this
    // method has returned.
    const auto finder = std::make_shared<TLDuplicateFinder>(candidates);
    TLOperationProgress::Options options;
    options.title = tr("Finding duplicates…");
    options.maxConcurrentOperations = TLDuplicateFinder::concurrentReads();
    TLOperationProgress::start(
        finder->reads(), options, [finder] { return TLOperationProgress::Reading{finder->fraction(), {}}; }, this,
        [this, finder](bool cancelled) {
            const TLBrowserDocument *document = m_host.document();
            if (cancelled || !document)
                return;
            const QSet<quint32> found = finder->duplicates();
            // Items added while the files were read are no duplicates of anything yet.
            for (const ItemPtr &item : document->items())
                item->setDuplicate(found.contains(item->ID()));
            Q_EMIT duplicatesFound();
        });
}

void TLBrowserFiles::updateEligibleItems()
{
    TLBrowserDocument *browser = m_host.document();
    if (!browser)
        return;
    const double thumbnailSize = TLPreferences::intForKey(QStringLiteral("ThumbnailSize"));
    const QStringList audioTypes = TLOpenTypes::supportedAudioTypes();
    const QStringList movieTypes = TLOpenTypes::supportedMovieTypes();
    const QList<ItemPtr> all = browser->items();
    QList<ItemPtr> updated;
    browser->setUndoEnabled(false);
    for (const ItemPtr &item : all) {
        bool stale = false;
        QString path;
        if (!item->bookmark().isEmpty()) {
            path = TLBookmark::resolvedBookmarkRelativeToBasePath(item->bookmark(), browser->filePath(),
                                                                  browser->savedPath(), false, &stale)
                       .toLocalFile();
        } else {
            path = resolvedPathOfItem(*item);
        }
        // An item whose file cannot be found keeps its old values; it counts in the summary's
        // total but not as updated.
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // Read as when the item was added, so that an unchanged file compares equal.
        const TLFileInfo file = TLFileInfo::fileInfoWithPath(path);
        QDateTime modified = file.modificationDate();
        // Invalid and unknown dates both become the epoch. That value is also what gets stored
        // below, so the next run finds it equal and does not mark the item again.
        if (!modified.isValid() || modified == TLFileInfo::unknownDate())
            modified = QDateTime::fromSecsSinceEpoch(0);
        const quint64 size = file.fileSize();
        const platform::Size thumbnail = item->thumbnail()->size();
        // One matching side is enough, since a picture that is not square fills the set size in
        // one direction only. With a setting of 256, 256 by 171 passes and 128 by 96 is marked.
        // Audio items are exempt.
        const bool wrongSize = !audioTypes.contains(item->type()) && thumbnail.width != thumbnailSize
                               && thumbnail.height != thumbnailSize;
        // A movie without a duration stays eligible on later runs until the value has been filled
        // in.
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
            // A renewed bookmark alone gets the item reloaded and counted, but does not mark its
            // thumbnail. Being the else branch, it also keeps an item from being listed twice.
            updated.append(item);
        }
    }
    browser->setUndoEnabled(true);
    if (!updated.isEmpty()) {
        browser->updateChangeCount(platform::Document::ChangeDone);
        m_host.reloadItems(updated);
        Q_EMIT thumbnailsNeeded();
    }
    Q_EMIT summary(tr("Update complete"),
                tr("%1 of %2 items needed updating.").arg(updated.size()).arg(all.size()));
}
