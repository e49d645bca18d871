/*
 * Runs movie exports one after another in a separate service and turns each outcome into a signal.
 * queueRequest copies the request, gives it a number and a partial path and appends it to
 * m_queued; dispatchQueuedRequest moves the first entry to m_pending and sends it. The
 * connection's callbacks lead to updateStatus, processReply or handleError, and an export that was
 * sent ends in finishPending, which starts the next. A non-empty m_pending means busy, and m_tasks
 * maps the numbers of waiting and running exports alike to their panel rows.
 */
#include "Tessellaray/Source/Movie/TLMovieExporter.h"

#include "Platform/Application/Application.h"
#include "Platform/Errors/Error.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Reelpress/TLReelpress.h"
#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "Tessellaray/Source/Core/TLUserNotification.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

#include <limits>

Q_LOGGING_CATEGORY(lcMovieExport, "tl.movie.export")

using platform::ServiceConnection;
using namespace TLReelpress;

namespace {

// Process-wide, so a number never names two exports.
quint64 requestCounter = 0;

// An export may go this long without progress before its service counts as hung.
constexpr std::chrono::seconds defaultInactivityLimit(120);

// The domain of the service's error values under an export failure.
const QString exportStatusDomain = QStringLiteral("tl.movie.export.status");

// Keys inside the request's fileDates map, not of the request itself.
const QString creationDateKey = QStringLiteral("creationDate");
const QString modificationDateKey = QStringLiteral("modificationDate");

// Where an export is written before it becomes the movie: hidden, beside it, new.
QString partialPathFor(const QString &outPath, quint64 requestID)
{
    const QFileInfo out(outPath);
    // The counter starts over with each process, so the random part keeps the name apart from one
    // left by another run. Request 7 for /films/clip.mp4 with the random value 0x1a2b gives
    // /films/.clip.mp4.7-00001a2b.part.
    return out.absolutePath() + QStringLiteral("/.%1.%2-%3.part")
                                    .arg(out.fileName())
                                    .arg(requestID)
                                    .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

// Hands the tasks panel's cancels to the exporter while it exists.
class ExportTaskDelegate : public TLTaskDelegate
{
public:
    explicit ExportTaskDelegate(TLMovieExporter *exporter) : m_exporter(exporter) {}
    void cancelTask(const TLTasksPanelController::TaskHandle &task) override
    {
        if (m_exporter)
            m_exporter->cancelTask(task);
    }

private:
    // Turns null by itself when the exporter is destroyed, so a cancel reaching a delegate that
    // outlives it does nothing.
    QPointer<TLMovieExporter> m_exporter;
};

} // namespace

TLMovieExporter::TLMovieExporter(QObject *parent)
    : TLMovieExporter(ServiceConnection::companionPath(QString::fromLatin1(serviceName)), {}, defaultInactivityLimit, parent)
{
}

TLMovieExporter::TLMovieExporter(const QString &executable, const QStringList &arguments, std::chrono::milliseconds inactivityLimit,
                                 QObject *parent)
    : QObject(parent), m_connection(new ServiceConnection(executable, arguments, this)), m_limit(inactivityLimit)
{
    // The lambda holds a bare this, so the destructor has to take the observer off again.
    platform::NotificationCenter::defaultCenter()->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                                                               [this](const platform::Notification &) { applicationWillTerminate(); });
}

TLMovieExporter::~TLMovieExporter()
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
    // The tasks panel outlives us: our rows go with us.
    for (const TLTasksPanelController::TaskHandle &task : std::as_const(m_tasks))
        TLTasksPanelController::sharedInstance()->removeTask(task);
    // An export cut short leaves nothing half-written; the service ends with the connection.
    if (!m_pending.isEmpty()) {
        // Deleted here rather than left to QObject, which deletes children after this body: the
        // service has to end before its partial file is removed. After termination the pointer is
        // already null and the delete does nothing, yet m_pending still names the file.
        delete m_connection;
        m_connection = nullptr;
        QFile::remove(m_pending.value(partialPathKey).toString());
    }
}

TLMovieExporter *TLMovieExporter::sharedInstance()
{
    // Created once, on the first call, as a child of the application object. When that object
    // deletes it the pointer reads null, and later calls return null instead of making a new one.
    static QPointer<TLMovieExporter> exporter = new TLMovieExporter(qApp);
    return exporter;
}

quint64 TLMovieExporter::queueRequest(const QVariantMap &request)
{
    const QString outPath = request.value(outPathKey).toString();
    // Refused before a row or a number is made, so such a request leaves nothing to undo.
    if (outPath.isEmpty() || !QDir::isAbsolutePath(outPath))
        return 0;
    QVariantMap queued = request;
    // Property lists carry plain lists only.
    if (queued.contains(tagsKey))
        queued.insert(tagsKey, QVariant(queued.value(tagsKey).toStringList()).toList());
    TLTasksPanelController *panel = TLTasksPanelController::sharedInstance();
    const QString name = QFileInfo(outPath).fileName();
    const QImage icon = TLImageExtensions::iconForFileType(QFileInfo(outPath).suffix().toLower()).bitmapForScale(1);
    // The last argument marks the row as waiting when another export is in flight;
    // dispatchQueuedRequest takes the mark off.
    const TLTasksPanelController::TaskHandle task =
        panel->addTaskWithTitle(tr("Exporting \"%1\"").arg(name), icon, false, 0, !m_pending.isEmpty());
    panel->setDelegate(std::make_shared<ExportTaskDelegate>(this), task);
    // Incremented first, so numbers begin at 1 and 0 stays free to mean a refused request.
    const quint64 requestID = ++requestCounter;
    // Stored before the dispatch below, which looks the row up by number; replies whose number has
    // no row are ignored.
    m_tasks.insert(requestID, task);
    queued.insert(requestIDKey, requestID);
    queued.insert(partialPathKey, partialPathFor(outPath, requestID));
    m_queued.append(queued);
    dispatchQueuedRequest();
    return requestID;
}

void TLMovieExporter::dispatchQueuedRequest()
{
    // Keeps exports to one at a time, so callers need not check whether one is running.
    if (!m_pending.isEmpty() || m_queued.isEmpty())
        return;
    m_pending = m_queued.takeFirst();
    const quint64 requestID = pendingRequestID();
    if (const TLTasksPanelController::TaskHandle task = m_tasks.value(requestID))
        TLTasksPanelController::sharedInstance()->setQueued(false, task);
    // m_pending stays set on this path, so later dispatches stop at the check above and their
    // requests remain in m_queued.
    if (!m_connection) {
        // After termination nothing is answered any more; the export stays in flight.
        m_pendingConnectionId = std::numeric_limits<quint64>::max();
        return;
    }
    QPointer<TLMovieExporter> self(this);
    // The request goes out with its number and partial path, and replies are matched by that
    // number. Both callbacks hold the exporter weakly, because they may run after it is gone.
    m_pendingConnectionId = m_connection->send(
        m_pending, m_limit,
        [self](const QVariantMap &reply, bool isFinal) {
            if (!self)
                return;
            if (isFinal)
                self->processReply(reply);
            else
                self->updateStatus(reply);
        },
        [self](const platform::Error &error) {
            if (self)
                self->handleError(error);
        });
}

void TLMovieExporter::updateStatus(const QVariantMap &status)
{
    const quint64 requestID = status.value(requestIDKey).toULongLong();
    const TLTasksPanelController::TaskHandle task = m_tasks.value(requestID);
    if (!task)
        return;
    // One call both moves the bar and tells whether the user has cancelled the row; this is how a
    // cancel of the running export is noticed.
    const bool cancelled = TLTasksPanelController::sharedInstance()->idleWithPercentCompleted(status.value(percentKey).toDouble(), task);
    // The connection has to be told before finishPending, which resets m_pendingConnectionId,
    // deletes the partial file and may send the next export.
    if (!cancelled || requestID != pendingRequestID())
        return;
    // The service stops at once and answers nothing more: the export ends here.
    if (m_connection)
        m_connection->cancel(m_pendingConnectionId);
    finishPending(false, true);
}

void TLMovieExporter::processReply(const QVariantMap &reply)
{
    const quint64 requestID = reply.value(requestIDKey).toULongLong();
    // A missing number reads as 0, and so does pendingRequestID when nothing is in flight; without
    // the test for 0 the two would match.
    if (requestID == 0 || !m_tasks.contains(requestID) || requestID != pendingRequestID())
        return;
    // Any value but 0 is a failure, whatever its lower bits say.
    const qint64 status = reply.value(errorKey).toLongLong();
    const bool cancelled = reply.value(cancelledKey).toBool();
    // An error outweighs the cancelled flag: a reply with error 5 and cancelled true is reported
    // and ends as a failure.
    if (status != 0) {
        QVariantMap info;
        const QString message = reply.value(messageKey).toString();
        info.insert(platform::Error::localizedDescriptionKey,
                    message.isEmpty() ? tr("The movie could not be written (error %1).").arg(status) : message);
        reportFailure(m_pending, platform::Error(exportStatusDomain, status, info));
        finishPending(false, false);
        return;
    }
    // Done before finishPending, which clears m_pending, and so that exportEnded listeners find
    // the tags and dates already handled.
    if (!cancelled)
        applyAttributes(m_pending);
    finishPending(!cancelled, cancelled);
}

void TLMovieExporter::handleError(const platform::Error &error)
{
    // An error that arrives after the export has ended has nothing left to fail.
    if (m_pending.isEmpty())
        return;
    reportFailure(m_pending, error);
    finishPending(false, false);
}

void TLMovieExporter::cancelTask(const TLTasksPanelController::TaskHandle &task)
{
    for (auto it = m_queued.begin(); it != m_queued.end(); ++it) {
        const quint64 requestID = it->value(requestIDKey).toULongLong();
        if (m_tasks.value(requestID) == task) {
            TLTasksPanelController::sharedInstance()->removeTask(task);
            m_tasks.remove(requestID);
            // Copied out before the erase, which destroys the entry and invalidates the iterator;
            // hence also the return straight after the signal. No partial file needs removing,
            // since a waiting request has not been sent.
            const QString outPath = it->value(outPathKey).toString();
            m_queued.erase(it);
            Q_EMIT exportEnded(requestID, outPath, false, true);
            return;
        }
    }
    // The export in flight hears of it with its next progress report.
}

void TLMovieExporter::applicationWillTerminate()
{
    // m_pending is left as it is, so the destructor can still remove the partial file. The
    // connection object itself remains a child of the exporter.
    if (m_connection) {
        m_connection->invalidate();
        m_connection = nullptr;
    }
}

void TLMovieExporter::reportFailure(const QVariantMap &request, const platform::Error &underlying)
{
    // The outer error names the movie's path and carries the service's or connection's error as
    // its cause.
    const platform::Error error = TLError::errorWithType(TLError::ExportFailed, request.value(outPathKey).toString(), underlying);
    qCWarning(lcMovieExport).noquote() << error.localizedDescription();
    TLDocumentController::sharedDocumentController()->presentError(error);
}

void TLMovieExporter::applyAttributes(const QVariantMap &request)
{
    const QString outPath = request.value(outPathKey).toString();
    const QStringList tags = request.value(tagsKey).toStringList();
    // Tags and dates are best effort: a failure is logged, and the export still counts as written.
    if (!tags.isEmpty() && !TLTagCollection::setTagNames(tags, outPath))
        qCWarning(lcMovieExport, "The tags of “%s” could not be set.", qUtf8Printable(outPath));
    // Without fileDates the map is empty and both dates are invalid, which leaves the file's time
    // alone.
    const QVariantMap dates = request.value(fileDatesKey).toMap();
    const QDateTime created = dates.value(creationDateKey).toDateTime();
    const QDateTime modified = dates.value(modificationDateKey).toDateTime();
    // Linux keeps no settable creation date: the content's date is what carries over.
    if (created.isValid() && modified.isValid()) {
        QFile file(outPath);
        // setFileTime needs an open file; ReadWrite opens it without emptying it, which WriteOnly
        // alone would do.
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
            qCWarning(lcMovieExport, "The dates of “%s” could not be set: %s", qUtf8Printable(outPath), qUtf8Printable(file.errorString()));
    }
    QVariantMap userInfo;
    userInfo.insert(QStringLiteral("path"), outPath);
    TLUserNotification::postWithTitle(tr("Movie Export Finished"), tr("Finished exporting \"%1\".").arg(QFileInfo(outPath).fileName()),
                                      userInfo);
}

void TLMovieExporter::finishPending(bool written, bool cancelled)
{
    // Copied and cleared before the signal, so a listener may queue another export from its slot.
    // That one can start at once, and the dispatch at the end then finds m_pending set and
    // returns.
    const QVariantMap request = m_pending;
    const quint64 requestID = pendingRequestID();
    m_pending.clear();
    m_pendingConnectionId = 0;
    // take also forgets the number, so a late reply for this export finds no row and is dropped.
    if (const TLTasksPanelController::TaskHandle task = m_tasks.take(requestID))
        TLTasksPanelController::sharedInstance()->removeTask(task);
    // A service that died or was stopped may have left its partial file; once the movie is
    // in place the file is gone anyway.
    QFile::remove(request.value(partialPathKey).toString());
    Q_EMIT exportEnded(requestID, request.value(outPathKey).toString(), written, cancelled);
    dispatchQueuedRequest();
}
