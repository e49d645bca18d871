/*
 * Sends thumbnail requests to a companion service and keeps the results until their consumer
 * collects them. queueItems puts a request in the queue, dispatchQueuedRequest moves it to the
 * pending ones while there is room, and processReply files its items under the consumer's token,
 * posts a notification and starts the next request. Failures take the same path with the original
 * items. Two shared clients, one of them limited to a single request at a time, use common tokens,
 * so a consumer must register before its results can be kept.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Application/Application.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Notifications/NotificationQueue.h"
#include "Platform/Services/ServiceConnection.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcThumbnailClient, "tl.metadata.thumbnails")

using platform::ServiceConnection;

namespace {

// Both counters are process-wide: request numbers never repeat across the two services, and a
// token means the same consumer to both clients.
quint32 consumerTokenCounter = 0;
quint32 requestCounter = 0;

// The thumbnails of the reply's items that are no larger than the request's size, read from
// their JPEG headers before anything decodes them: a companion gone wrong must not make the
// program decode pictures of any size. A refused thumbnail is left out of its item, which
// keeps its other results, and named in the log.
QVariantList withoutOversizedThumbnails(QVariantList items, int requestedSize)
{
    // With a requested size of 256, a thumbnail of 257 × 171 passes and one of 258 × 172 is
    // dropped. An unreadable header gives an invalid size and is refused too, as is every
    // thumbnail when the request names no size.
    for (QVariant &entry : items) {
        QVariantMap item = entry.toMap();
        const auto data = item.constFind(TLPinwheel::thumbnailDataKey);
        if (data == item.cend())
            continue;
        // The buffer only points at these bytes, so they must outlive it and the reader.
        QByteArray bytes = data.value().toByteArray();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "jpeg");
        const QSize size = reader.size();
        // One pixel of slack for the service's rounding of the fitted size.
        if (size.isValid() && requestedSize > 0 && std::max(size.width(), size.height()) <= requestedSize + 1)
            continue;
        qCWarning(lcThumbnailClient, "%s: the thumbnail service answered a thumbnail of %d × %d pixels for one of "
                                     "at most %d; it is not used",
                  qUtf8Printable(item.value(TLPinwheel::pathKey).toString()), size.width(), size.height(),
                  requestedSize);
        item.remove(TLPinwheel::thumbnailDataKey);
        // The item is a copy, so the change has to be written back into the list.
        entry = item;
    }
    return items;
}

// One table for both clients, so a token leads to the same notification object whichever client
// posts.
QHash<quint32, QObject *> &tokenObjects()
{
    static QHash<quint32, QObject *> objects;
    return objects;
}

// A single movie among the items is enough to give the whole request the time limit for movies.
bool holdsMovies(const QVariantMap &request)
{
    const QVariantList items = request.value(TLPinwheel::itemsKey).toList();
    return std::any_of(items.cbegin(), items.cend(), [](const QVariant &item) { return item.toMap().value(TLPinwheel::isMovieKey).toBool(); });
}

quint32 requestIDOf(const QVariantMap &request)
{
    return quint32(request.value(TLPinwheel::requestIDKey).toLongLong());
}

} // namespace

TLThumbnailClientController::TLThumbnailClientController(const QString &identifier, quint64 maximumRequests, QObject *parent)
    : TLThumbnailClientController(ServiceConnection::companionPath(identifier), {}, maximumRequests, Limits(), parent)
{
}

TLThumbnailClientController::TLThumbnailClientController(const QString &executable, const QStringList &arguments,
                                                         quint64 maximumRequests, const Limits &limits, QObject *parent)
    : QObject(parent), m_connection(new ServiceConnection(executable, arguments, this)), m_maximumRequests(maximumRequests),
      m_limits(limits)
{
    observeTermination();
}

TLThumbnailClientController::~TLThumbnailClientController()
{
    // The shared clients are children of the application object and go during its teardown, when
    // there may be no center left.
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
}

void TLThumbnailClientController::observeTermination()
{
    platform::NotificationCenter::defaultCenter()->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                                                               [this](const platform::Notification &) { applicationWillTerminate(); });
}

TLThumbnailClientController *TLThumbnailClientController::defaultController()
{
    // The application owns the client; once it has deleted it, the pointer reads null instead of
    // dangling, and the static is not filled again.
    static QPointer<TLThumbnailClientController> client =
        new TLThumbnailClientController(QString::fromLatin1(TLPinwheel::defaultServiceName), 4, qApp);
    return client;
}

TLThumbnailClientController *TLThumbnailClientController::serializedController()
{
    static QPointer<TLThumbnailClientController> client =
        new TLThumbnailClientController(QString::fromLatin1(TLPinwheel::serializedServiceName), 1, qApp);
    return client;
}

quint32 TLThumbnailClientController::registerConsumerShared()
{
    const quint32 token = defaultController()->registerConsumer();
    // The second client takes over the first one's number instead of drawing its own, so one token
    // collects from both.
    serializedController()->registerConsumerWithToken(token);
    return token;
}

void TLThumbnailClientController::unregisterConsumerShared(quint32 token)
{
    defaultController()->unregisterConsumer(token);
    serializedController()->unregisterConsumer(token);
    // Taken out only after both clients have dropped the token. The deferred deletion keeps the
    // object alive if a consumer unregisters while handling its own notification.
    if (QObject *object = tokenObjects().take(token))
        object->deleteLater();
}

QVariantList TLThumbnailClientController::processedItemsForConsumerShared(quint32 token)
{
    // Empties both clients. The default client's results come first, whatever order the requests
    // finished in.
    return defaultController()->processedItemsForConsumer(token) + serializedController()->processedItemsForConsumer(token);
}

bool TLThumbnailClientController::shouldSerializeType(const QString &type, const QString &path, bool *isMovie)
{
    // An animated GIF counts as a movie here, and isMovie receives the same answer as the caller.
    // The file is looked at only if the type alone does not decide.
    const bool serialize = TLOpenTypes::isMovieType(type) || TLString::isAnimatedGIFAtPath(path);
    if (isMovie)
        *isMovie = serialize;
    return serialize;
}

QObject *TLThumbnailClientController::tokenObject(quint32 token)
{
    // A missing token gets a null entry here, which the reference then fills in place.
    QObject *&object = tokenObjects()[token];
    if (!object) {
        object = new QObject(qApp);
        object->setObjectName(QStringLiteral("TLThumbnailConsumer%1").arg(token));
    }
    return object;
}

bool TLThumbnailClientController::canQueue() const
{
    // Counts waiting requests only, not those in flight: with a maximum of 4, four can be pending
    // and four more waiting. queueItems does not check this itself.
    return quint64(m_queuedRequests.size()) < m_maximumRequests;
}

void TLThumbnailClientController::queueItems(const QVariantList &items, quint32 token, const QVariantMap &options, bool head)
{
    // The options go in twice: spread over the top level and whole under their own key, where the
    // reply's size check reads them. The numbers and items are inserted afterwards, so they win
    // over options of the same name.
    QVariantMap request = options;
    request.insert(TLPinwheel::requestIDKey, qint64(++requestCounter));
    request.insert(TLPinwheel::consumerTokenKey, qint64(token));
    request.insert(TLPinwheel::itemsKey, items);
    request.insert(TLPinwheel::optionsKey, options);
    if (head)
        m_queuedRequests.prepend(request);
    else
        m_queuedRequests.append(request);
    // Starts the front of the queue, which may be an older request than the one just added.
    dispatchQueuedRequest();
}

void TLThumbnailClientController::dispatchQueuedRequest()
{
    // Starts one request at most; processReply calls again after each finished one, which keeps
    // the queue moving.
    if (quint64(m_pendingRequests.size()) >= m_maximumRequests || m_queuedRequests.isEmpty())
        return;
    dispatchRequest(m_queuedRequests.takeFirst().toMap());
}

void TLThumbnailClientController::dispatchRequest(const QVariantMap &request)
{
    const quint32 requestID = requestIDOf(request);
    // Recorded before sending, so that the callbacks find the entry and the request counts against
    // the maximum.
    m_pendingRequests.insert(requestID, request);
    if (!m_connection)
        return; // after termination nothing is answered any more
    const std::chrono::milliseconds limit = holdsMovies(request) ? m_limits.movies : m_limits.images;
    // The callbacks can outlive the client, so they hold a guarded pointer and do nothing once it
    // is gone.
    QPointer<TLThumbnailClientController> self(this);
    m_connection->send(
        request, limit,
        [self, requestID](const QVariantMap &reply, bool isFinal) {
            if (!self || !isFinal)
                return;
            // The reply is trusted only for its items, and only when there is one per item
            // asked for; the request's own numbers decide where the results go.
            const auto found = self->m_pendingRequests.constFind(requestID);
            // The entry is gone once a request has been answered or has failed, so its results are
            // filed only once.
            if (found == self->m_pendingRequests.cend())
                return;
            QVariantMap answered = found.value();
            const QVariant items = reply.value(TLPinwheel::itemsKey);
            const QVariantList asked = answered.value(TLPinwheel::itemsKey).toList();
            // If three items were asked for and two come back, the insert is skipped and the three
            // original items are returned, as after a failure.
            if (items.typeId() == QMetaType::QVariantList && items.toList().size() == asked.size()
                && std::all_of(items.toList().cbegin(), items.toList().cend(), [](const QVariant &item) { return item.typeId() == QMetaType::QVariantMap; }))
                answered.insert(TLPinwheel::itemsKey,
                                withoutOversizedThumbnails(
                                    items.toList(),
                                    answered.value(TLPinwheel::optionsKey).toMap().value(TLPinwheel::sizeKey).toInt()));
            self->processReply(answered);
        },
        [self, requestID](const platform::Error &error) {
            if (self)
                self->requestFailed(requestID, error);
        });
}

void TLThumbnailClientController::requestFailed(quint32 requestID, const platform::Error &error)
{
    const auto found = m_pendingRequests.constFind(requestID);
    if (found == m_pendingRequests.cend())
        return;
    // The items go back as they came, so the consumer shows them unrendered. (A copy: taking
    // the reply in removes the pending entry.)
    const QVariantMap request = found.value();
    processReply(request);
    qCWarning(lcThumbnailClient).noquote() << error.localizedDescription();
}

void TLThumbnailClientController::processReply(const QVariantMap &reply)
{
    const quint32 token = quint32(reply.value(TLPinwheel::consumerTokenKey).toLongLong());
    // Frees the place before the dispatch at the end, which would otherwise still see the client
    // as full.
    m_pendingRequests.remove(requestIDOf(reply));
    const auto slot = m_replies.find(token);
    // Without a slot the consumer has unregistered: its items are dropped, yet the next request
    // still starts. The notification carries no items; the consumer fetches them with
    // processedItemsForConsumer.
    if (slot != m_replies.end()) {
        slot.value().append(reply.value(TLPinwheel::itemsKey).toList());
        platform::NotificationQueue::defaultQueue()->enqueue(platform::Notification(TLThumbnailsProcessedNotification, tokenObject(token)),
                                                             platform::NotificationQueue::PostingStyle::WhenIdle);
    }
    dispatchQueuedRequest();
}

QVariantList TLThumbnailClientController::processedItemsForConsumer(quint32 token)
{
    const auto slot = m_replies.find(token);
    if (slot == m_replies.end())
        return {};
    QVariantList items;
    // The swap leaves an empty list in the slot, so the consumer stays registered and a second
    // call returns nothing new.
    items.swap(slot.value());
    return items;
}

quint32 TLThumbnailClientController::registerConsumer()
{
    // Incremented first, so the first token is 1.
    return registerConsumerWithToken(++consumerTokenCounter);
}

quint32 TLThumbnailClientController::registerConsumerWithToken(quint32 token)
{
    // Registering a token again replaces its slot and discards results not yet collected.
    m_replies.insert(token, QVariantList());
    tokenObject(token);
    return token;
}

void TLThumbnailClientController::unregisterConsumer(quint32 token)
{
    // Only waiting requests are withdrawn. Those in flight run on, and processReply drops their
    // results for want of a slot. The token object stays, as the other client may still use it.
    m_queuedRequests.removeIf([token](const QVariant &request) {
        return quint32(request.toMap().value(TLPinwheel::consumerTokenKey).toLongLong()) == token;
    });
    m_replies.remove(token);
}

void TLThumbnailClientController::applicationWillTerminate()
{
    // The closed connection stays with the client, so the failures of what was in flight
    // still arrive.
    if (m_connection) {
        m_connection->invalidate();
        // From here on dispatchRequest stops before sending.
        m_connection = nullptr;
    }
}
