#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"

#include "Platform/Application/Application.h"
#include "Platform/Errors/Error.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Platform/Services/ServiceError.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <limits>

Q_LOGGING_CATEGORY(lcVideoFrames, "tl.movie.frames")

using platform::ServiceConnection;

namespace {

// Process-wide, so a token never names two requests.
quint32 tokenCounter = 0;

const char tokenProperty[] = "tl.videoFrameToken";

// A request may sit without a frame for this long (one frame of a large movie is slow to
// decode, but never this slow).
constexpr std::chrono::seconds defaultInactivityLimit(30);
// Requests go out a moment after they are made, so that several made together queue up.
constexpr std::chrono::milliseconds dispatchDelay(100);

} // namespace

TLVideoFrameGrabber::TLVideoFrameGrabber(QObject *parent)
    : TLVideoFrameGrabber(ServiceConnection::companionPath(QString::fromLatin1(TLStillpress::serviceName)), {},
                          defaultInactivityLimit, parent)
{
}

TLVideoFrameGrabber::TLVideoFrameGrabber(const QString &executable, const QStringList &arguments,
                                         std::chrono::milliseconds inactivityLimit, QObject *parent)
    : QObject(parent), m_connection(new ServiceConnection(executable, arguments, this)), m_limit(inactivityLimit)
{
    platform::NotificationCenter::defaultCenter()->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                                                               [this](const platform::Notification &) { applicationWillTerminate(); });
}

TLVideoFrameGrabber::~TLVideoFrameGrabber()
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // Tokens owned by consumers outlive us: their destruction must not reach back here.
    for (const Request &request : std::as_const(m_queued)) {
        if (request.token)
            request.token->disconnect(this);
    }
    if (m_pending.token)
        m_pending.token->disconnect(this);
}

TLVideoFrameGrabber *TLVideoFrameGrabber::sharedInstance()
{
    // Owned by the application object: once that has gone there is none (callers check), and
    // a new application object gets a new one instead of a pointer that stays null for good.
    static QPointer<TLVideoFrameGrabber> grabber;
    if (!grabber && QCoreApplication::instance())
        grabber = new TLVideoFrameGrabber(QCoreApplication::instance());
    return grabber;
}

quint32 TLVideoFrameGrabber::tokenNumber(const QObject *token)
{
    return token ? token->property(tokenProperty).toUInt() : 0;
}

QVariantMap TLVideoFrameGrabber::transformsDictionary(const TLTransform &transform)
{
    if (!transform.transformed())
        return {};
    return {{TLStillpress::flipHorizontalKey, transform.flippedHorizontal()},
            {TLStillpress::flipVerticalKey, transform.flippedVertical()},
            {TLStillpress::rotationKey, qint64(transform.rotation())}};
}

QObject *TLVideoFrameGrabber::createFramesForMovie(const platform::MovieAsset &movie, const QVariantMap &options, QObject *consumer)
{
    const QByteArray description = movie.isNull() ? QByteArray() : movie.description();
    if (description.isEmpty())
        return nullptr;
    const quint32 number = ++tokenCounter;
    // The token lives as long as its consumer (or the grabber), so consumers may keep it and
    // cancel with it after the request has ended.
    QObject *token = new QObject(consumer ? consumer : this);
    token->setObjectName(QStringLiteral("TLVideoFrameToken%1").arg(number));
    token->setProperty(tokenProperty, number);
    // A consumer that goes away takes its token, and with it its request and its observers.
    connect(token, &QObject::destroyed, this, [this, number] {
        const auto sameNumber = [number](const Request &request) { return request.body.value(TLStillpress::tokenKey).toUInt() == number; };
        m_queued.removeIf(sameNumber);
        if (sameNumber(m_pending) && m_pending.connectionId) {
            if (m_connection)
                m_connection->cancel(m_pending.connectionId);
            finishPending();
        }
    });
    Request request;
    request.body = options;
    request.body.insert(TLStillpress::movieDataKey, description);
    request.body.insert(TLStillpress::tokenKey, qint64(number));
    request.movieName = QFileInfo(movie.path()).fileName();
    request.token = token;
    m_queued.append(request);
    if (!m_dispatchScheduled) {
        m_dispatchScheduled = true;
        QTimer::singleShot(dispatchDelay, this, [this] {
            m_dispatchScheduled = false;
            dispatchQueuedRequest();
        });
    }
    return token;
}

void TLVideoFrameGrabber::cancelRequestWithToken(QObject *token)
{
    const quint32 number = tokenNumber(token);
    if (number == 0)
        return;
    const qsizetype queued = m_queued.removeIf([token](const Request &request) { return request.token == token; });
    if (queued > 0)
        return;
    if (m_pending.token != token || !m_pending.connectionId)
        return;
    if (m_connection)
        m_connection->cancel(m_pending.connectionId);
    finishPending();
}

void TLVideoFrameGrabber::dispatchQueuedRequest()
{
    if (m_pending.connectionId || m_queued.isEmpty())
        return;
    m_pending = m_queued.takeFirst();
    if (!m_connection) {
        // After termination nothing is answered any more; the request stays in flight.
        m_pending.connectionId = std::numeric_limits<quint64>::max();
        return;
    }
    QPointer<TLVideoFrameGrabber> self(this);
    m_pending.connectionId = m_connection->send(
        m_pending.body, m_limit,
        [self](const QVariantMap &reply, bool isFinal) {
            if (!self)
                return;
            // The service's last word always ends the request, whatever it says.
            if (isFinal && !reply.contains(TLStillpress::completedKey)) {
                QVariantMap ended = reply;
                ended.insert(TLStillpress::completedKey, false);
                self->processReply(ended);
            } else {
                self->processReply(reply);
            }
        },
        [self](const platform::Error &error) {
            if (self)
                self->handleError(error);
        });
}

void TLVideoFrameGrabber::processReply(const QVariantMap &reply)
{
    if (!m_pending.connectionId)
        return;
    const QVariant number = m_pending.body.value(TLStillpress::tokenKey);
    if (reply.value(TLStillpress::tokenKey) != number)
        return;
    const QPointer<QObject> token = m_pending.token;
    const bool completed = reply.contains(TLStillpress::completedKey);
    // Ended before observers hear of it, so an observer may make its next request at once.
    if (completed)
        finishPending();
    platform::NotificationCenter::defaultCenter()->post(platform::Notification(TLVideoFramesAvailableNotification, token, reply));
}

void TLVideoFrameGrabber::handleError(const platform::Error &error)
{
    if (!m_pending.connectionId) {
        qCWarning(lcVideoFrames).noquote() << error.localizedDescription();
        return;
    }
    const QString failure = tr("The frames of “%1” could not be made: %2")
                                .arg(m_pending.movieName, error.localizedDescription());
    qCWarning(lcVideoFrames).noquote() << failure;
    // Closing the connection at quit is no failure anybody needs to hear of.
    const bool closed = error.domain() == platform::ServiceError::domain && error.code() == platform::ServiceError::Invalidated;
    if (!closed) {
        if (TLDocumentController *documents = TLDocumentController::sharedDocumentController())
            documents->presentError(platform::Error(error.domain(), error.code(),
                                                    {{platform::Error::localizedDescriptionKey, failure}}));
    }
    processReply({{TLStillpress::tokenKey, m_pending.body.value(TLStillpress::tokenKey)},
                  {TLStillpress::completedKey, false},
                  {TLVideoFramesFailureKey, failure}});
}

void TLVideoFrameGrabber::finishPending()
{
    m_pending = Request();
    dispatchQueuedRequest();
}

void TLVideoFrameGrabber::applicationWillTerminate()
{
    if (m_connection) {
        m_connection->invalidate();
        m_connection = nullptr;
    }
}
