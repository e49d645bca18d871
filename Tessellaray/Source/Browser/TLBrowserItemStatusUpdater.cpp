/*
 * Keeps the availability, volume and display folder of a browser's items up to date by having
 * their files checked on an operation queue. A mounted or unmounted volume, or a direct call,
 * starts itemStatusNeedsUpdate(), which turns the items into requests and queues them in batches,
 * those on screen first. The operations report through a notification whose name carries the
 * document's number, which keeps the results of different documents apart.
 * itemStatusOperationDidEnd() matches the results to items by number and has the host reload them.
 * Without a document, set through setDocument(), no check is queued and no result is taken.
 */
#include "Tessellaray/Source/Browser/TLBrowserItemStatusUpdater.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemsHost.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"

#include <QSet>
#include <QUrl>

namespace {

// The request of one item; none for an item that names no file.
std::optional<TLItemStatusOperation::Request> statusRequestForItem(const TLBrowserItem &item)
{
    TLItemStatusOperation::Request request;
    request.bookmark = item.bookmark();
    // The stored path is filled in only without a bookmark, so a request names its file in one
    // way.
    if (request.bookmark.isEmpty())
        request.storedPath = item.storedPath();
    if (request.bookmark.isEmpty() && request.storedPath.isEmpty())
        return std::nullopt;
    // The request carries the item's number instead of a pointer, so an item may leave the browser
    // while its check is under way.
    request.itemID = item.ID();
    request.host = item.host();
    return request;
}

} // namespace

TLBrowserItemStatusUpdater::TLBrowserItemStatusUpdater(TLBrowserItemsHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_queue(std::make_unique<platform::OperationQueue>())
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    platform::MountWatcher *watcher = platform::MountWatcher::sharedWatcher();
    // The handler captures this, so the observers must be removed before the object goes.
    const auto volumesChanged = [this](const platform::Notification &) { itemStatusNeedsUpdate(); };
    center->addObserver(this, platform::VolumeDidMountNotification, watcher, volumesChanged);
    center->addObserver(this, platform::VolumeDidUnmountNotification, watcher, volumesChanged);
}

TLBrowserItemStatusUpdater::~TLBrowserItemStatusUpdater()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    // Destroying the queue cancels what is left and drops every result not yet handed over.
    m_queue.reset();
}

QString TLBrowserItemStatusUpdater::notificationNameForDocumentID(qint32 documentID)
{
    // Document 7 gives "TLBrowserItemStatusOperationDidEnd-7". Observer and operations both take
    // the name from here, by way of m_notificationName.
    return QStringLiteral("%1-%2").arg(QStringLiteral("TLBrowserItemStatusOperationDidEnd")).arg(documentID);
}

void TLBrowserItemStatusUpdater::setDocument(TLBrowserDocument *document)
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    if (!m_notificationName.isEmpty()) {
        // Removed by name, so the two volume observers stay in place.
        center->removeObserver(this, m_notificationName);
        m_notificationName.clear();
    }
    // Waiting checks for another document are of no more use. Setting the same document again
    // leaves them queued and only renews the observer.
    if (m_document != document)
        m_queue->cancelAllOperations();
    m_document = document;
    if (!document)
        return;
    m_notificationName = notificationNameForDocumentID(document->documentID());
    center->addObserver(
        this, m_notificationName, nullptr,
        [this](const platform::Notification &notification) { itemStatusOperationDidEnd(notification); });
}

TLItemStatusOperation::Options TLBrowserItemStatusUpdater::operationOptions() const
{
    TLItemStatusOperation::Options options;
    options.notificationName = m_notificationName;
    // Volumes and display paths have to be asked for, since itemStatusOperationDidEnd() copies
    // both into the items.
    options.wantsVolumes = true;
    options.wantsDisplayPaths = true;
    if (!m_document)
        return options;
    // A document without a local file leaves the base path unset.
    if (m_document->fileURL().isLocalFile())
        options.basePath = m_document->fileURL().toLocalFile();
    options.originalBasePath = m_document->savedPath();
    return options;
}

QList<std::shared_ptr<TLItemStatusOperation>> TLBrowserItemStatusUpdater::itemStatusNeedsUpdate()
{
    if (!m_document)
        return {};
    const TLItemStatusOperation::Options options = operationOptions();
    QList<std::shared_ptr<TLItemStatusOperation>> operations;

    const QList<TLBrowserItemPtr> visible = m_host.visibleItems();
    QList<TLItemStatusOperation::Request> requests;
    QSet<const TLBrowserItem *> visibleSet;
    for (const TLBrowserItemPtr &item : visible) {
        // Goes in even when the item names no file and yields no request; otherwise it would turn
        // up again among the rest.
        visibleSet.insert(item.get());
        if (const std::optional<TLItemStatusOperation::Request> request = statusRequestForItem(*item))
            requests.append(*request);
    }
    if (!requests.isEmpty()) {
        // The items on screen are put right first.
        auto operation = TLItemStatusOperation::itemStatusOperationWithItems(requests, options);
        operation->setQueuePriority(platform::Operation::Priority::VeryHigh);
        m_queue->addOperation(operation);
        operations.append(operation);
    }

    QList<TLBrowserItemPtr> rest;
    for (const TLBrowserItemPtr &item : m_host.items()) {
        if (!visibleSet.contains(item.get()))
            rest.append(item);
    }
    // At least 1, as the size is a divisor below and fewer items than restBatchCount would give 0.
    // Rounding down can make more batches than the constant says: 10 items over 4 gives batches of
    // 2, so five of them.
    const qsizetype batchSize = std::max<qsizetype>(1, rest.size() / restBatchCount);
    // Holds the queue back while the batches are added. Every path from here must reach the call
    // that resumes it.
    m_queue->setSuspended(true);
    requests.clear();
    const auto addBatch = [&] {
        // A stretch of items that name no file leaves nothing to check, and no operation is made
        // for it.
        if (requests.isEmpty())
            return;
        auto operation = TLItemStatusOperation::itemStatusOperationWithItems(requests, options);
        m_queue->addOperation(operation);
        operations.append(operation);
        requests.clear();
    };
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (const std::optional<TLItemStatusOperation::Request> request = statusRequestForItem(*rest.at(i)))
            requests.append(*request);
        // Items that name no file count towards the batch too.
        if ((i + 1) % batchSize == 0)
            addBatch();
    }
    // Takes what is left after the last full batch; with 11 items in batches of 2 that is the
    // eleventh.
    addBatch();
    m_queue->setSuspended(false);
    return operations;
}

void TLBrowserItemStatusUpdater::itemStatusOperationDidEnd(const platform::Notification &notification)
{
    // A result may still arrive after the document was taken away.
    if (!m_document)
        return;
    QList<TLBrowserItemPtr> updated;
    // Built from the items the host has now, not those at the time of the request, and once per
    // notification so that each result is a quick lookup.
    const QHash<quint32, TLBrowserItemPtr> itemsByID = TLBrowserItem::itemsByID(m_host.items());
    for (const TLItemStatusOperation::Result &result :
         TLItemStatusOperation::resultsOfNotification(notification.userInfo())) {
        // Results for items no longer in the browser are dropped.
        const TLBrowserItemPtr item = itemsByID.value(result.itemID);
        if (!item)
            continue;
        item->setAvailable(result.available);
        item->setVolume(result.volume);
        item->setParentPathForDisplay(result.parentPathForDisplay);
        updated.append(item);
    }
    // One reload for the whole batch, and none when no result matched an item.
    if (!updated.isEmpty())
        m_host.reloadItems(updated);
}
