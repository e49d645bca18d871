#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <chrono>

class TLTransform;

namespace platform {
class Error;
class MovieAsset;
class ServiceConnection;
} // namespace platform

// Posted on the main thread for every reply of a frame request: its sender is the request's
// token object (what createFramesForMovie() answered), its user info the reply as the service
// sent it (TLStillpress.h). The last one of a request holds "completed".
inline const QString TLVideoFramesAvailableNotification = QStringLiteral("TLVideoFramesAvailable");
// The final reply of a request the service failed (as opposed to one it finished or one that
// was cancelled) holds under this key what went wrong, a sentence to show to the user.
inline const QString TLVideoFramesFailureKey = QStringLiteral("failure");

// The program's client of the video-frame service. Contact sheets, animated GIFs and chapter
// lists ask it for frames of a movie; it queues their requests, keeps one in flight and hands
// every reply on as TLVideoFramesAvailable addressed by the request's token object.
//
// A request ends with its reply holding "completed", when it is cancelled, or when its consumer
// goes away. A service that fails (it crashes, hangs for longer than the inactivity limit, which
// every frame pushes back, or answers garbage) ends the request in flight with a final
// {"token", "completed": NO, "failure"}, tells the log panel, and the next request starts a
// new service. A token object
// belongs to the request's consumer (or, without one, to the grabber): when the consumer is
// destroyed the token goes with it, and so do the observers registered for it.
//
// Main thread only.
class TLVideoFrameGrabber : public QObject
{
    Q_OBJECT

public:
    // A client of the installed service.
    explicit TLVideoFrameGrabber(QObject *parent = nullptr);
    // A client of the service at that path; tests pass build paths and short limits.
    TLVideoFrameGrabber(const QString &executable, const QStringList &arguments, std::chrono::milliseconds inactivityLimit,
                        QObject *parent = nullptr);
    ~TLVideoFrameGrabber() override;

    // The program's client; null while there is no application object.
    static TLVideoFrameGrabber *sharedInstance();
    // The token's number, as the replies carry it; 0 for none.
    static quint32 tokenNumber(const QObject *token);
    // A window's transform as requests carry it ("transforms"): empty when it changes nothing.
    static QVariantMap transformsDictionary(const TLTransform &transform);

    // Queues a request of the options (TLStillpress.h) for the movie and answers its token
    // object, or null when the movie has nothing to describe it by. Nothing is sent before the
    // event loop runs, so an observer registered right after the call misses nothing. While the
    // consumer, when given, exists the request stands; when it is destroyed the request is
    // cancelled.
    QObject *createFramesForMovie(const platform::MovieAsset &movie, const QVariantMap &options, QObject *consumer = nullptr);
    // Removes the request from the queue, or stops it in flight (later replies are dropped)
    // and sends the next. Null and unknown tokens do nothing.
    void cancelRequestWithToken(QObject *token);

    void dispatchQueuedRequest();
    // Hands a reply of the request in flight on; one holding "completed" ends it.
    void processReply(const QVariantMap &reply);
    // Reports the failure in the log panel and ends the request in flight as not completed,
    // with the report in its final reply.
    void handleError(const platform::Error &error);
    // Closes the connection; later requests are never answered.
    void applicationWillTerminate();

    platform::ServiceConnection *connection() const { return m_connection; }
    // The token of the request in flight, and those waiting, oldest first.
    QObject *pendingToken() const { return m_pending.token; }
    int queuedRequestCount() const { return int(m_queued.size()); }

private:
    struct Request
    {
        QVariantMap body;
        QString movieName; // for reports
        QPointer<QObject> token;
        quint64 connectionId = 0; // while in flight
    };

    // Ends the request in flight and lets the next one go.
    void finishPending();

    platform::ServiceConnection *m_connection = nullptr; // a child; null after termination
    std::chrono::milliseconds m_limit;
    Request m_pending;
    QList<Request> m_queued;
    bool m_dispatchScheduled = false;
};
