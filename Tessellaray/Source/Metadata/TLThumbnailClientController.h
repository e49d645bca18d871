#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

namespace platform {
class Error;
class ServiceConnection;
} // namespace platform

// Posted, coalesced, when replies for a consumer have arrived: its sender is the consumer's
// token object (tokenObject()), it carries no user info, and the consumer then takes its
// results with processedItemsForConsumer().
inline const QString TLThumbnailsProcessedNotification = QStringLiteral("TLThumbnailsProcessed");

// The program's side of the two thumbnail services. Consumers (browser windows, the folder
// popover) register for a token, queue batches of items with it, and take their results when
// TLThumbnailsProcessed arrives for their token. The client decides nothing about what to
// render: it queues, keeps at most maximumRequests() in flight, dispatches, collects per
// consumer and announces.
//
// Every request has an inactivity limit (thumbnails of images 30 s, of batches with movies
// 60 s), which each item the service finishes pushes back. A service that crashes, hangs or
// answers garbage is ended: the requests it held come back with their items unchanged (no
// results: the consumer shows them unrendered) and the next request starts a new service.
//
// Main thread only.
class TLThumbnailClientController : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        std::chrono::milliseconds images{std::chrono::seconds(30)};
        std::chrono::milliseconds movies{std::chrono::seconds(60)};
    };

    // A client of the installed service of that name (TLPinwheel.h).
    TLThumbnailClientController(const QString &identifier, quint64 maximumRequests, QObject *parent = nullptr);
    // A client of the service at that path; tests pass build paths, switches and short limits.
    TLThumbnailClientController(const QString &executable, const QStringList &arguments, quint64 maximumRequests,
                                const Limits &limits, QObject *parent = nullptr);
    ~TLThumbnailClientController() override;

    // The client of the parallel service (4 in flight) and that of the serialized one (1).
    static TLThumbnailClientController *defaultController();
    static TLThumbnailClientController *serializedController();

    // A new token, registered with both shared clients.
    static quint32 registerConsumerShared();
    static void unregisterConsumerShared(quint32 token);
    // The consumer's results of both shared clients, default client's first; taken once.
    static QVariantList processedItemsForConsumerShared(quint32 token);
    // Movies and animated GIFs go to the serialized service, and are sent as movies.
    static bool shouldSerializeType(const QString &type, const QString &path, bool *isMovie);
    // The sender of a token's notifications; the same object for both clients.
    static QObject *tokenObject(quint32 token);

    // While fewer requests wait than may be in flight (those in flight are not counted).
    bool canQueue() const;
    // Queues one request of the items, at the front with head; then dispatches.
    void queueItems(const QVariantList &items, quint32 token, const QVariantMap &options, bool head);
    void dispatchQueuedRequest();
    void dispatchRequest(const QVariantMap &request);
    // Takes in a reply (or a failed request, unchanged): files its items for the consumer,
    // announces them, and dispatches the next request.
    void processReply(const QVariantMap &reply);
    QVariantList processedItemsForConsumer(quint32 token);
    quint32 registerConsumer();
    quint32 registerConsumerWithToken(quint32 token);
    // Drops the consumer's queued requests and its slot; its requests in flight finish, and
    // their results are dropped.
    void unregisterConsumer(quint32 token);
    // Closes the connection; later requests are never answered.
    void applicationWillTerminate();

    platform::ServiceConnection *connection() const { return m_connection; }
    quint64 maximumRequests() const { return m_maximumRequests; }
    // In-flight requests by their "requestID".
    const QMap<quint32, QVariantMap> &pendingRequests() const { return m_pendingRequests; }
    const QVariantList &queuedRequests() const { return m_queuedRequests; }

private:
    void observeTermination();
    void requestFailed(quint32 requestID, const platform::Error &error);

    platform::ServiceConnection *m_connection = nullptr; // a child; null after termination
    quint64 m_maximumRequests;
    Limits m_limits;
    QMap<quint32, QVariantMap> m_pendingRequests;
    QVariantList m_queuedRequests;
    // Results not yet taken, per registered consumer.
    QMap<quint32, QVariantList> m_replies;
};
