// Recording: which documents become recent items, what is kept of each, the list's maximum,
// saving, and finding a reopened file's item.

#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Predicates/SortDescriptor.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"

#include <QUrl>

#include <algorithm>

using RecentItemPtr = std::shared_ptr<TLRecentItem>;

// The store's metadata holds true under this key when the last sweep by
// forgetContentsOfProtectedCatalogs() could judge every entry it had to look at. While a file is
// still waiting to be read, the key is absent.
const QString TLRecentItemsController::protectedContentsForgottenKey =
    QStringLiteral("ProtectedCatalogContentsForgotten");

// A negative preference counts as 0, and 0 makes canRecord() refuse every document.
qint32 TLRecentItemsController::maximumItems() const
{
    return std::max(0, TLPreferences::intForKey(NumberOfRecentItems));
}

// Raises the maximum to the number of items already stored, so that the next addDocument() does
// not trim them down to a smaller preference. With 30 items stored and a preference of 20 it
// becomes 30; a preference of 50 stays.
void TLRecentItemsController::setUpItemList()
{
    if (!managedObjectContext())
        return;
    const qint64 count = m_store->count(TLRecentItem::entityName);
    if (TLPreferences::intForKey(NumberOfRecentItems) < count)
        TLPreferences::setInt(qint32(std::min<qint64>(count, std::numeric_limits<qint32>::max())), NumberOfRecentItems);
}

// Fetches the items afresh on each call, latest archiveDate first. trimItemCountToMaximum()
// depends on this order, because it removes from the end. Without a store the list is empty.
QList<RecentItemPtr> TLRecentItemsController::items()
{
    platform::ObjectStore *store = managedObjectContext();
    if (!store)
        return {};
    platform::FetchRequest request{TLRecentItem::entityName, std::nullopt,
                                   {platform::SortDescriptor(QStringLiteral("archiveDate"), false)}, 0};
    QList<RecentItemPtr> list;
    for (const platform::StoredObjectPtr &object : store->fetch(request))
        if (auto item = std::dynamic_pointer_cast<TLRecentItem>(object))
            list.append(item);
    return list;
}

RecentItemPtr TLRecentItemsController::itemWithID(quint32 ID)
{
    for (const RecentItemPtr &item : items())
        if (item->ID() == ID)
            return item;
    return nullptr;
}

// A file counts as the same only if its size, both dates and its path agree, so a file changed
// since it was recorded is not found. If several items match, the one with the latest archiveDate
// is returned.
RecentItemPtr TLRecentItemsController::itemWithURL(const QUrl &url, const TLFileInfo &info)
{
    const QString path = url.toLocalFile();
    for (const RecentItemPtr &item : items()) {
        // The bookmark comes last in the test, so it is resolved just for items whose size and
        // dates already agree.
        if (item->fileSize() == info.fileSize() && item->creationDate() == info.creationDate() &&
            item->modificationDate() == info.modificationDate() &&
            TLBookmark::resolvedOrStoredBookmarkPath(item->bookmark()) == path)
            return item;
    }
    return nullptr;
}

std::optional<QVariantMap> TLRecentItemsController::windowStateForItemWithURL(const QUrl &url, const TLFileInfo &info)
{
    const RecentItemPtr item = itemWithURL(url, info);
    if (!item)
        return std::nullopt;
    return TLWindowState::windowStateFromSerializedData(item->windowState());
}

// Guards removal as well as recording: with a maximum of 0, or once m_enabled is cleared,
// removeDocument() does nothing either. The null test must stay first, as the last test uses the
// document.
bool TLRecentItemsController::canRecord(platform::Document *document)
{
    return document && managedObjectContext() && m_enabled && maximumItems() != 0 &&
           document->fileURL().isLocalFile();
}

// Inserts a new item each time, without looking for an earlier one of the same file; taking that
// one out is the work of removeDocument(). The item is saved later, through m_needsAutosave.
void TLRecentItemsController::addDocument(platform::Document *document)
{
    if (!canRecord(document) || IsCapsLockOn())
        return;
    auto *conforming = dynamic_cast<DocumentConforming *>(document);
    // Both refusals stand before the insertion, so a document that is turned away leaves no
    // half-filled item in the store.
    if (!conforming || !conforming->addToOpenRecentList())
        return;
    auto item = std::dynamic_pointer_cast<TLRecentItem>(m_store->insertObject(TLRecentItem::entityName));
    if (!item)
        return;
    // The recent items' key lies beside them unless they have a password: a protected
    // document's pictures, state and count stay out, and the item shows the generic icon.
    const bool keepsOut = conforming->protectsContents() && !m_encrypted;
    if (const TLThumbnail *thumbnail = conforming->thumbnail(); thumbnail && !keepsOut)
        item->setThumbnailSourceData(thumbnail->sourceData());
    item->setValue(QStringLiteral("type"), document->fileType());
    // The size and the two dates stored from this info are what itemWithURL() compares later. If
    // one of them were left out or altered, the item could not be found again.
    const TLFileInfo info = conforming->fileInfo();
    item->setBookmark(info.bookmark());
    item->setHost(info.host());
    item->setValue(QStringLiteral("creationDate"), info.creationDate());
    item->setValue(QStringLiteral("modificationDate"), info.modificationDate());
    item->setValue(QStringLiteral("fileSize"), info.fileSize());
    item->setValue(QStringLiteral("label"), qint64(info.tags().lastLabel()));
    item->setValue(QStringLiteral("rating"), qint64(info.rating()));
    const QByteArray state = keepsOut ? QByteArray() : conforming->lastWindowState();
    if (!state.isEmpty())
        item->setValue(QStringLiteral("windowState"), state);
    if (const std::optional<QSizeF> size = conforming->naturalContentSize())
        item->setValue(QStringLiteral("dimensions"),
                       platform::stringFromSize(platform::Size{size->width(), size->height()}));
    if (const auto *movie = dynamic_cast<const TLMovieDocument *>(document))
        item->setValue(QStringLiteral("durationString"), TLString::stringWithMovieTime(movie->duration(), 0));
    if (const std::optional<qint32> count = conforming->itemCount(); count && !keepsOut)
        item->setValue(QStringLiteral("itemCount"), qint64(*count));
    // Trimming follows the insertion so that the new item is counted: with a maximum of 20 and 20
    // items stored, the list holds 21 for a moment and then loses the last one.
    trimItemCountToMaximum(maximumItems());
    m_needsAutosave = true;
    menuNeedsRebuild();
}

// Finds the item by the file's present size, dates and path. No match gives null, which
// removeItem() ignores.
void TLRecentItemsController::removeDocument(platform::Document *document)
{
    if (!canRecord(document))
        return;
    const auto *conforming = dynamic_cast<const DocumentConforming *>(document);
    if (!conforming)
        return;
    removeItem(itemWithURL(document->fileURL(), conforming->fileInfo()));
}

// Fills in a picture that was not ready when the document was recorded. An item that has a picture
// keeps it, and empty data or an item no longer in the list changes nothing.
void TLRecentItemsController::takeLateThumbnail(const QUrl &url, const TLFileInfo &info,
                                                const QByteArray &data)
{
    const RecentItemPtr item = itemWithURL(url, info);
    if (!item || data.isEmpty() || !item->thumbnail()->sourceData().isEmpty())
        return;
    item->setThumbnailSourceData(data);
    item->refresh();
    m_needsAutosave = true;
    menuNeedsRebuild();
}

// Open documents can be taken out of the list here because applicationWillTerminate() records
// those still open at the end.
void TLRecentItemsController::removeOpenDocuments()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        removeDocument(document);
}

// Null, an item without a store and one already deleted are passed over, so callers may hand in a
// search result or an item they have held for a while without testing it first.
void TLRecentItemsController::removeItem(const RecentItemPtr &item)
{
    if (!item || !item->store() || item->isDeleted())
        return;
    item->store()->deleteObject(item);
    m_needsAutosave = true;
    menuNeedsRebuild();
}

// Returns true if an item or the metadata changed. It neither saves nor sets m_needsAutosave, so
// the caller has to act on the result.
bool TLRecentItemsController::forgetContentsOfProtectedCatalogs()
{
    if (!m_store)
        return false;
    const QString thumbnailData = QStringLiteral("thumbnailData");
    bool changed = false;
    bool everyEntryHandled = true;
    for (const platform::StoredObjectPtr &object : m_store->fetch({TLRecentItem::entityName, std::nullopt, {}, 0})) {
        const auto item = std::dynamic_pointer_cast<TLRecentItem>(object);
        if (!item || item->supertype() != QLatin1String("Browser"))
            continue;
        const platform::StoredObjectPtr data = item->object(thumbnailData);
        // An entry with nothing to forget is skipped before its file is read. A catalog on an
        // absent volume therefore does not keep the sweep pending if nothing of it is stored.
        if (!data && item->itemCount() == 0 && item->windowState().isEmpty())
            continue;
        // Only the catalog's keyring is read, never its contents. A file that cannot be read
        // now (a volume not mounted) keeps the sweep pending, so the next start looks again.
        const std::optional<bool> isProtected = TLBrowserFileSummary::isPasswordProtected(item->path());
        // The answer has three values: none means the file could not be read, false means the
        // catalog has no password and its entry stays as it is, and true leads to the clearing
        // below.
        if (!isProtected) {
            everyEntryHandled = false;
            continue;
        }
        if (!*isProtected)
            continue;
        // The item lets go of its picture data before that object is deleted, so it does not refer
        // to a deleted object in between.
        if (data) {
            item->setObject(thumbnailData, nullptr);
            m_store->deleteObject(data);
        }
        item->setValue(QStringLiteral("itemCount"), QVariant());
        item->setValue(QStringLiteral("windowState"), QVariant());
        item->refresh();
        changed = true;
    }
    QVariantMap metadata = m_store->metadata();
    // The metadata is written just when the flag differs from the outcome. A missing key reads as
    // false, so a complete sweep adds it; a later sweep that meets an unreadable file removes it
    // again.
    if (metadata.value(protectedContentsForgottenKey).toBool() != everyEntryHandled) {
        if (everyEntryHandled)
            metadata.insert(protectedContentsForgottenKey, true);
        else
            metadata.remove(protectedContentsForgottenKey);
        m_store->setMetadata(metadata);
        changed = true;
    }
    return changed;
}

void TLRecentItemsController::trimItemCountToMaximum(qint32 maximum)
{
    const QList<RecentItemPtr> list = items();
    // A negative maximum empties the list like 0. With 23 items and a maximum of 20, positions 22,
    // 21 and 20 are removed.
    const qsizetype keep = std::max<qsizetype>(0, maximum);
    // The oldest go first, one at a time, never more than the list holds.
    for (qsizetype position = list.size() - 1; position >= keep; --position)
        removeItem(list.at(position));
}

// While a movie plays the save is put off, and the flag stays set so that a later call does it.
void TLRecentItemsController::autosave()
{
    if (!m_needsAutosave || !enabled())
        return;
    if (TLApplication *application = TLApplication::sharedApplication(); application && application->moviePlaying())
        return;
    // A failed save keeps the flag, so the next idle time tries again.
    if (save())
        m_needsAutosave = false;
}

void TLRecentItemsController::purgeThumbnails()
{
    // Uses the store just when it is already open and does not go through managedObjectContext(),
    // so a purge has no work to do otherwise.
    platform::ObjectStore *store = m_state == StoreState::Open ? m_store.get() : nullptr;
    if (!store)
        return;
    // A save that fails is in the log; the items are read again from what the store holds.
    if (store->hasChanges())
        static_cast<void>(save());
    for (const RecentItemPtr &item : items())
        item->refresh();
    // The items took new numbers.
    menuNeedsRebuild();
}

void TLRecentItemsController::applicationWillTerminate()
{
    // Front to back: every document's place is that of its front-most window.
    QList<platform::Document *> ordered;
    if (TLApplication *application = TLApplication::sharedApplication()) {
        for (platform::Window *window : application->sortedWindowsIncludingMinimized(true)) {
            platform::WindowController *controller = window ? window->windowController() : nullptr;
            platform::Document *document = controller ? controller->document() : nullptr;
            if (document && !ordered.contains(document))
                ordered.append(document);
        }
    }
    // Documents without a window in the list above follow at the end, so they count as back-most.
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        if (!ordered.contains(document))
            ordered.append(document);
    const qsizetype count = ordered.size();
    const qint32 maximum = maximumItems();
    // More open documents than the list holds: only the back-most are recorded.
    const qsizetype start = maximum < count ? count - maximum : 0;
    // With five documents and a maximum of 3, start is 2 and positions 2, 3 and 4 are recorded.
    // With a maximum of 0, start equals count and the loop does not run.
    for (qsizetype position = start; position < count; ++position)
        addDocument(ordered.at(position));
    // This must follow the loop, because canRecord() refuses every document once the flag is
    // cleared.
    m_enabled = false;
    // A save that fails is in the log; the program ends either way.
    static_cast<void>(save());
    // The status checks end here, on the main thread: the controller itself goes only with the
    // application object, after the program has let go of its main thread.
    m_queue.reset();
}
