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

const QString itemIDKey = QStringLiteral("itemID");

// The request of one item; none for an item that names no file.
std::optional<QVariantMap> statusRequestForItem(const TLBrowserItem &item)
{
    QVariantMap request;
    const QByteArray bookmark = item.bookmark();
    if (!bookmark.isEmpty())
        request.insert(QStringLiteral("bookmark"), bookmark);
    else if (!item.storedPath().isEmpty())
        request.insert(QStringLiteral("storedPath"), item.storedPath());
    else
        return std::nullopt;
    request.insert(itemIDKey, qint64(item.ID()));
    if (!item.host().isEmpty())
        request.insert(QStringLiteral("host"), item.host());
    return request;
}

} // namespace

TLBrowserItemStatusUpdater::TLBrowserItemStatusUpdater(TLBrowserItemsHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_queue(std::make_unique<platform::OperationQueue>())
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    platform::MountWatcher *watcher = platform::MountWatcher::sharedWatcher();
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
    return QStringLiteral("%1-%2").arg(QStringLiteral("TLBrowserItemStatusOperationDidEnd")).arg(documentID);
}

void TLBrowserItemStatusUpdater::setDocument(TLBrowserDocument *document)
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    if (!m_notificationName.isEmpty()) {
        center->removeObserver(this, m_notificationName);
        m_notificationName.clear();
    }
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

QVariantMap TLBrowserItemStatusUpdater::operationOptions() const
{
    QVariantMap options{{QStringLiteral("notificationName"), m_notificationName},
                        {QStringLiteral("wantsVolumes"), true},
                        {QStringLiteral("wantsDisplayPaths"), true}};
    if (!m_document)
        return options;
    if (m_document->fileURL().isLocalFile())
        options.insert(QStringLiteral("basePath"), m_document->fileURL().toLocalFile());
    const QString savedPath = m_document->savedPath();
    if (!savedPath.isEmpty())
        options.insert(QStringLiteral("originalBasePath"), savedPath);
    return options;
}

QList<std::shared_ptr<TLItemStatusOperation>> TLBrowserItemStatusUpdater::itemStatusNeedsUpdate()
{
    if (!m_document)
        return {};
    const QVariantMap options = operationOptions();
    QList<std::shared_ptr<TLItemStatusOperation>> operations;

    const QList<TLBrowserItemPtr> visible = m_host.visibleItems();
    QVariantList requests;
    QSet<const TLBrowserItem *> visibleSet;
    for (const TLBrowserItemPtr &item : visible) {
        visibleSet.insert(item.get());
        if (const std::optional<QVariantMap> request = statusRequestForItem(*item))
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
    const qsizetype batchSize = std::max<qsizetype>(1, rest.size() / restBatchCount);
    m_queue->setSuspended(true);
    requests.clear();
    const auto addBatch = [&] {
        if (requests.isEmpty())
            return;
        auto operation = TLItemStatusOperation::itemStatusOperationWithItems(requests, options);
        m_queue->addOperation(operation);
        operations.append(operation);
        requests.clear();
    };
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (const std::optional<QVariantMap> request = statusRequestForItem(*rest.at(i)))
            requests.append(*request);
        // Items that name no file count towards the batch too.
        if ((i + 1) % batchSize == 0)
            addBatch();
    }
    addBatch();
    m_queue->setSuspended(false);
    return operations;
}

void TLBrowserItemStatusUpdater::itemStatusOperationDidEnd(const platform::Notification &notification)
{
    if (!m_document)
        return;
    QList<TLBrowserItemPtr> updated;
    const QHash<quint32, TLBrowserItemPtr> itemsByID = TLBrowserItem::itemsByID(m_host.items());
    const QVariantList results = notification.userInfo().value(TLItemStatusOperation::resultsKey).toList();
    for (const QVariant &value : results) {
        const QVariantMap result = value.toMap();
        // Results for items no longer in the browser are dropped.
        const TLBrowserItemPtr item = itemsByID.value(quint32(result.value(itemIDKey).toLongLong()));
        if (!item)
            continue;
        item->setAvailable(result.value(QStringLiteral("available")).toBool());
        item->setVolume(qint16(result.value(QStringLiteral("volume")).toInt()));
        item->setParentPathForDisplay(result.value(QStringLiteral("parentPathForDisplay")).toString());
        updated.append(item);
    }
    if (!updated.isEmpty())
        m_host.reloadItems(updated);
}
