/*
 * Runs the thumbnail work of one browser window: it counts the items that need a thumbnail, sends
 * them in small batches to two service clients and stores what comes back in the items. A timer
 * tick and each arrival of results both lead to the same batching step, so the queue refills
 * without waiting for the timer. Two counters decide when a run ends, and the existence of the
 * timer marks that one is active. Flags on the items keep a file from being queued twice. Changes
 * made on the way are kept out of undo, and the document's change count is raised separately.
 */
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Platform/Predicates/Predicate.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipelineHost.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

// Items of this supertype are never counted into a run, and a result without thumbnail data is no
// failure for them.
const QString soundSupertype = QStringLiteral("Sound");

// Attributes of an item that change when its pixel size or metadata arrive; a filter that
// tests any of them must be applied again.
const QStringList keysDependingOnThumbnails = {QStringLiteral("width"), QStringLiteral("height"),
                                               QStringLiteral("isPortrait"), QStringLiteral("camera"),
                                               QStringLiteral("hasGPSData")};

// Tells thumbnailsProcessed() whether arriving results can change which items pass the window's
// filter, so that the search is repeated only then.
bool predicateDependsOnThumbnails(const platform::Predicate &predicate)
{
    for (const QString &keyPath : predicate.keyPaths()) {
        // Only the first component names an attribute of the item ("width", "camera.@count").
        const QString key = keyPath.section(QLatin1Char('.'), 0, 0);
        if (keysDependingOnThumbnails.contains(key))
            return true;
    }
    return false;
}

// Marks undo registration off for a scope; the document counts nested scopes.
class UndoRegistrationOff
{
public:
    explicit UndoRegistrationOff(TLBrowserDocument *document) : m_document(document)
    {
        if (m_document)
            m_document->setUndoEnabled(false);
    }
    ~UndoRegistrationOff()
    {
        if (m_document)
            m_document->setUndoEnabled(true);
    }
    // A copy would switch registration on a second time when destroyed and upset the document's
    // nesting count.
    UndoRegistrationOff(const UndoRegistrationOff &) = delete;
    UndoRegistrationOff &operator=(const UndoRegistrationOff &) = delete;

private:
    // Becomes null if the document is destroyed within the scope, and the destructor then leaves
    // it alone.
    QPointer<TLBrowserDocument> m_document;
};

// A bookmark for the item's file in place of a plain stored path; whether one was stored.
bool storeBookmark(TLBrowserItem &item, const QString &path)
{
    // An empty bookmark means none could be made; the item then keeps its stored path unchanged.
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (bookmark.isEmpty())
        return false;
    item.setBookmark(bookmark);
    // Cleared only once the bookmark is set, so a failure cannot leave the item with neither.
    item.setStoredPath(QString());
    return true;
}

} // namespace

TLBrowserThumbnailPipeline::TLBrowserThumbnailPipeline(TLBrowserThumbnailPipelineHost &host, QObject *parent)
    : TLBrowserThumbnailPipeline(host, TLThumbnailClientController::defaultController(),
                                 TLThumbnailClientController::serializedController(), parent)
{
    // Set after the delegated constructor has registered the token; it makes the destructor
    // unregister through the shared static call instead of the two pointers.
    m_sharedClients = true;
}

// Both clients must be non-null here, since they are used at once; later they may go before the
// pipeline, which is why they are held in guarded pointers.
TLBrowserThumbnailPipeline::TLBrowserThumbnailPipeline(TLBrowserThumbnailPipelineHost &host,
                                                       TLThumbnailClientController *defaultClient,
                                                       TLThumbnailClientController *serializedClient,
                                                       QObject *parent)
    : QObject(parent), m_host(host), m_defaultClient(defaultClient), m_serializedClient(serializedClient)
{
    // The first client issues the token and the second takes over the same one, so a single token
    // and a single observer cover the results of both.
    m_consumerToken = m_defaultClient->registerConsumer();
    m_serializedClient->registerConsumerWithToken(m_consumerToken);
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLThumbnailsProcessedNotification, TLThumbnailClientController::tokenObject(m_consumerToken),
        [this](const platform::Notification &notification) { thumbnailsProcessed(notification); });
}

TLBrowserThumbnailPipeline::~TLBrowserThumbnailPipeline()
{
    // Comes first, because the observer's lambda holds this pipeline's address and must not be
    // called during the rest of the destruction.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    // Nothing of the host: it may be going itself. It hides its own progress when it ends the
    // run; the timer is a child and goes with the pipeline.
    if (m_sharedClients) {
        TLThumbnailClientController::unregisterConsumerShared(m_consumerToken);
        return;
    }
    if (m_defaultClient)
        m_defaultClient->unregisterConsumer(m_consumerToken);
    if (m_serializedClient)
        m_serializedClient->unregisterConsumer(m_consumerToken);
}

void TLBrowserThumbnailPipeline::startSharedServices()
{
    // Early only so that the first request finds the companion ready: one that does not start
    // now is started again by that request, which fails through its own handler.
    if (platform::ServiceConnection *connection =
            TLThumbnailClientController::defaultController()->connection())
        static_cast<void>(connection->start());
    // The window decodes the thumbnails that come back to draw them.
    platform::ImageLibrary::startInitialising();
}

QVariantMap TLBrowserThumbnailPipeline::thumbnailOptions()
{
    return {{TLPinwheel::sizeKey, TLPreferences::intForKey(ThumbnailSize)},
            {TLPinwheel::qualityKey, double(TLPreferences::floatForKey(ThumbnailQuality))}};
}

void TLBrowserThumbnailPipeline::installThumbnailTaskTimer()
{
    // Counting starts afresh even in the middle of a run. An item keeps its needs-update flag
    // until its result is in, so with 4 of 10 items back, a new call counts the other 6 and begins
    // at 0 of 6.
    m_thumbnailsToProcess = 0;
    m_thumbnailsProcessed = 0;
    // The items in this set are counted again below; if they stayed in it, updateThumbnails()
    // would pass them over and the count could not be reached.
    m_unresolvedItems.clear();

    TLBrowserDocument *document = m_host.document();
    bool storedBookmark = false;
    for (const TLBrowserItemPtr &item : m_host.items()) {
        // Sounds do not go through the batches, where other items get their bookmarks, so theirs
        // are made here.
        if (item->supertype() == soundSupertype) {
            item->setThumbnailNeedsUpdate(false);
            if (item->bookmark().isEmpty() && !item->storedPath().isEmpty()) {
                UndoRegistrationOff undoOff(document);
                // The call stands left of the "or" so that it runs for each such item; the other
                // way round, the first success would stop later bookmarks from being made.
                storedBookmark = storeBookmark(*item, item->storedPath()) || storedBookmark;
            }
        } else if (item->thumbnailNeedsUpdate()) {
            ++m_thumbnailsToProcess;
        }
    }
    // Undo registration was off for the bookmarks, so the document is told once here that it has
    // something to save.
    if (storedBookmark && document)
        document->updateChangeCount(platform::Document::ChangeDone);

    // A timer that is already running carries on with the new counts instead of being joined by a
    // second one.
    if (m_thumbnailsToProcess == 0 || m_thumbnailTaskTimer)
        return;
    m_thumbnailTaskTimer = new QTimer(this);
    m_thumbnailTaskTimer->setInterval(tickMilliseconds);
    connect(m_thumbnailTaskTimer, &QTimer::timeout, this, &TLBrowserThumbnailPipeline::updateThumbnails);
    m_thumbnailTaskTimer->start();
    // The service takes longer to load than the window takes to show: it starts now, so that
    // the first batch finds it ready (or starts it again, failing through its own handler).
    if (m_defaultClient && m_defaultClient->connection())
        static_cast<void>(m_defaultClient->connection()->start());
}

void TLBrowserThumbnailPipeline::updateThumbnails()
{
    if (!m_defaultClient || !m_serializedClient)
        return;
    // Ends the tick only when neither client has room; with room in one, the loop below passes
    // over the items meant for the other.
    if (!m_defaultClient->canQueue() && !m_serializedClient->canQueue())
        return;

    // With 3 of 12 items done the display gets 0.25; the test for zero avoids a division by zero.
    m_host.showThumbnailProgress(
        m_thumbnailsToProcess > 0 ? double(m_thumbnailsProcessed) / m_thumbnailsToProcess : 0.0);

    TLBrowserDocument *document = m_host.document();
    // Stays empty for a document that has no local file, such as one not saved yet.
    const QString basePath =
        document && document->fileURL().isLocalFile() ? document->fileURL().toLocalFile() : QString();
    const QString originalBasePath = document ? document->savedPath() : QString();
    const QVariantMap options = thumbnailOptions();

    QVariantList parallelBatch;
    QVariantList serializedBatch;
    bool parallelAtHead = false;
    bool storedBookmark = false;
    QList<TLBrowserItemPtr> unresolved;
    {
        UndoRegistrationOff undoOff(document);
        // In order of urgency. An item on screen usually stands in the later lists too; the queued
        // flag set at the end of the loop body keeps it from being taken again from those.
        const QList<TLBrowserItemPtr> lists[] = {m_host.visibleItems(), m_host.arrangedItems(),
                                                 m_host.items()};
        bool full = false;
        for (int list = 0; list < 3 && !full; ++list) {
            for (const TLBrowserItemPtr &item : lists[list]) {
                // Either batch being full ends the whole walk. Two pictures followed by a movie
                // give a parallel batch of 2 and a serialized batch of 1, and nothing after the
                // movie is looked at in this tick.
                if (parallelBatch.size() >= parallelBatchSize ||
                    serializedBatch.size() >= serializedBatchSize) {
                    full = true;
                    break;
                }
                if (!item->thumbnailNeedsUpdate() || item->thumbnailQueued() ||
                    m_unresolvedItems.contains(item->ID()))
                    continue;
                bool isMovie = false;
                const bool serialize =
                    TLThumbnailClientController::shouldSerializeType(item->type(), item->path(), &isMovie);
                TLThumbnailClientController *client =
                    serialize ? m_serializedClient.data() : m_defaultClient.data();
                // Goes on to the next item rather than stopping, since that one may belong to the
                // client that still has room.
                if (!client->canQueue())
                    continue;
                const QString path = item->resolvedPathRelativeToBasePath(basePath, originalBasePath, false);
                if (path.isEmpty()) {
                    // Found by no means: done for this run, shown as missing, tried again by the
                    // next run.
                    m_unresolvedItems.insert(item->ID());
                    unresolved.append(item);
                    continue;
                }
                if (item->bookmark().isEmpty())
                    storedBookmark = storeBookmark(*item, path) || storedBookmark;

                // The ID travels with the request because thumbnailsProcessed() uses it to find
                // the item again; no pointer to the item is kept meanwhile.
                QVariantMap request{{TLPinwheel::pathKey, path},
                                    {TLPinwheel::itemIDKey, qint64(item->ID())},
                                    {TLPinwheel::isMovieKey, isMovie}};
                // Only the crop rectangle of the window state goes into the request; the thumbnail
                // is matched to the state when the result arrives.
                const QVariantMap state = item->windowState();
                if (state.contains(TLWindowStateCropRectKey))
                    request.insert(TLPinwheel::cropRectKey, state.value(TLWindowStateCropRectKey));
                if (serialize) {
                    serializedBatch.append(request);
                } else {
                    parallelBatch.append(request);
                    // One picture from the visible list is enough to mark the whole parallel batch
                    // for the head of the queue, including pictures from the later lists that fill
                    // it up.
                    parallelAtHead = parallelAtHead || list == 0;
                }
                // Stays set until the result is stored, so neither later ticks nor a recount send
                // the same item again.
                item->setThumbnailQueued(true);
            }
        }
    }
    if (storedBookmark && document)
        document->updateChangeCount(platform::Document::ChangeDone);

    // Batches are handed over only after the undo scope has closed and the items carry their
    // queued flags.
    if (!parallelBatch.isEmpty())
        m_defaultClient->queueItems(parallelBatch, m_consumerToken, options, parallelAtHead);
    if (!serializedBatch.isEmpty())
        m_serializedClient->queueItems(serializedBatch, m_consumerToken, options, false);

    if (!unresolved.isEmpty()) {
        for (const TLBrowserItemPtr &item : unresolved)
            item->setAvailable(false);
        m_host.reloadItems(unresolved);
        // Last, since the run may end here.
        for (qsizetype i = 0; i < unresolved.size(); ++i)
            processedThumbnail();
    }
}

// The notification only says that something is ready; the results themselves are fetched from both
// clients by token.
void TLBrowserThumbnailPipeline::thumbnailsProcessed(const platform::Notification &)
{
    QVariantList results;
    if (m_defaultClient)
        results += m_defaultClient->processedItemsForConsumer(m_consumerToken);
    if (m_serializedClient)
        results += m_serializedClient->processedItemsForConsumer(m_consumerToken);
    const bool restoreWindowStates = m_host.restoreWindowStates();
    TLBrowserDocument *document = m_host.document();
    if (!document)
        return;

    // The window's items, looked up once for the whole batch of results.
    const QHash<quint32, TLBrowserItemPtr> itemsByID = TLBrowserItem::itemsByID(m_host.items());
    QList<TLBrowserItemPtr> processed;
    bool changed = false;
    {
        UndoRegistrationOff undoOff(document);
        for (const QVariant &value : results) {
            const QVariantMap result = value.toMap();
            // Results for items no longer in the browser are dropped.
            const TLBrowserItemPtr item =
                itemsByID.value(quint32(result.value(TLPinwheel::itemIDKey).toLongLong()));
            // A dropped result does not advance the counter either, since that counter is for
            // items the window still holds.
            if (!item)
                continue;
            const QByteArray thumbnailData = result.value(TLPinwheel::thumbnailDataKey).toByteArray();
            // Missing data is how a failure shows. It is logged, but the item still goes through
            // the steps below and counts as done, so a broken picture cannot hold up the run.
            if (!thumbnailData.isEmpty()) {
                item->setThumbnail(TLThumbnail::thumbnailWithData(thumbnailData));
                changed = true;
            } else if (TLOpenTypes::supertypeForType(item->type()) != soundSupertype) {
                const QString name = QFileInfo(result.value(TLPinwheel::pathKey).toString()).fileName();
                TLLogPanelController::sharedInstance()->addEntry(
                    tr("Unable to create thumbnail for \"%1\".")
                        .arg(name.isEmpty() ? QStringLiteral("?") : name),
                    true);
            }
            // Both flags are cleared after a failure as well, so the file is not sent again until
            // something marks the item as needing a thumbnail.
            item->setThumbnailQueued(false);
            item->setThumbnailNeedsUpdate(false);

            // A value missing from the result leaves the item's present one in place; the same
            // holds for duration and metadata.
            if (result.contains(TLPinwheel::dimensionsKey)) {
                item->setValue(QStringLiteral("dimensions"),
                               result.value(TLPinwheel::dimensionsKey).toString());
                changed = true;
            }
            if (result.contains(TLPinwheel::durationKey)) {
                item->setValue(QStringLiteral("durationString"),
                               result.value(TLPinwheel::durationKey).toString());
                changed = true;
            }
            if (result.contains(TLPinwheel::metadataKey)) {
                const QVariantMap metadata = result.value(TLPinwheel::metadataKey).toMap();
                item->setValue(QStringLiteral("metadata"), metadata);
                changed = true;
                // A state of the user's own (turns, crop, adjustments) is kept as it is.
                const int orientation = metadata.value(TLMetadataKeys::orientation).toInt();
                // Missing metadata reads as 0 and an upright picture is stored as 1, so neither
                // creates a state; a value such as 6, a quarter turn, does.
                if (orientation >= 2 && !item->hasRestorableState())
                    item->setValue(QStringLiteral("windowState"),
                                   TLWindowState::windowStateByApplyingEmbeddedOrientation(orientation, {}));
            }
            processed.append(item);
            // Has to follow the orientation step above, so that the thumbnail is matched to the
            // state just set.
            item->syncThumbnailWithWindowState(restoreWindowStates);
            // May end the run and delete the timer in the middle of the loop. The remaining
            // results are still stored, and the check of the timer at the end then keeps another
            // tick from starting.
            processedThumbnail();
        }
    }
    // Raised once for the whole batch, however many items and values changed.
    if (changed) {
        document->updateChangeCount(platform::Document::ChangeDone);
        const std::optional<platform::Predicate> filter = m_host.filterPredicate();
        if (filter && predicateDependsOnThumbnails(*filter))
            m_host.updateSearchResults();
    }
    if (!processed.isEmpty())
        m_host.reloadItems(processed);
    // The services have room again: fill it now rather than at the next tick.
    if (m_thumbnailTaskTimer)
        updateThumbnails();
}

// With 3 items counted, the third call ends the run; reaching the total is enough, so a call
// beyond it ends the run as well.
void TLBrowserThumbnailPipeline::processedThumbnail()
{
    ++m_thumbnailsProcessed;
    if (m_thumbnailsProcessed >= m_thumbnailsToProcess)
        endThumbnailTasks();
}

void TLBrowserThumbnailPipeline::endThumbnailTasks()
{
    // Cleared before the host is called, so that hasPendingThumbnails() is already false while the
    // progress display is being hidden.
    m_thumbnailsToProcess = 0;
    m_thumbnailsProcessed = 0;
    removeThumbnailTaskTimer();
}

void TLBrowserThumbnailPipeline::removeThumbnailTaskTimer()
{
    m_host.hideThumbnailProgress();
    delete m_thumbnailTaskTimer;
    // A null pointer is what marks the run as over: installThumbnailTaskTimer() makes a new timer
    // only then, and thumbnailsProcessed() stops refilling the queue.
    m_thumbnailTaskTimer = nullptr;
}
