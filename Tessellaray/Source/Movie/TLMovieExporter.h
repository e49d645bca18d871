#pragma once

#include "Tessellaray/Source/Core/TLTasksPanelController.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>

namespace platform {
class Error;
class ServiceConnection;
} // namespace platform

// The program's client of the movie-export service. Movie documents hand it export requests
// (TLReelpress.h); it keeps them in a queue, sends one at a time, and shows each as a task in
// the tasks panel with its progress and a cancel button.
//
// An export ends with the service's completion: any error value other than 0 is a failure,
// which goes to the log panel naming the file; a success gets the request's tags and file
// dates and a desktop notification that opens the file. A service that dies, or sends no
// progress for longer than the inactivity limit, fails the export in flight, and the next
// export starts a new service. Whatever the end, nothing half-written stays: the partial file
// the export was written to is removed unless it became the movie.
//
// A queued export cancelled in the tasks panel is dropped at once; the one in flight is told to
// stop at its next progress report.
//
// Main thread only.
class TLMovieExporter : public QObject
{
    Q_OBJECT

public:
    // A client of the installed service.
    explicit TLMovieExporter(QObject *parent = nullptr);
    // A client of the service at that path; tests pass build paths and short limits.
    TLMovieExporter(const QString &executable, const QStringList &arguments, std::chrono::milliseconds inactivityLimit,
                    QObject *parent = nullptr);
    ~TLMovieExporter() override;

    static TLMovieExporter *sharedInstance();

    // Queues an export (the document's request: "movieData", "outPath", "width", "height",
    // "bitrate", "audioOnly", "transforms", "tags", "fileDates") and answers its request number,
    // counted from 1 across the process; 0 when the request has no absolute "outPath".
    quint64 queueRequest(const QVariantMap &request);
    void dispatchQueuedRequest();
    // A progress reply {"requestID", "percent"}: the task's bar moves; a task the user has
    // cancelled tells the service to stop.
    void updateStatus(const QVariantMap &status);
    // The completion {"requestID", "error", "cancelled"} of the export in flight.
    void processReply(const QVariantMap &reply);
    // The service failed while an export was in flight: the export fails.
    void handleError(const platform::Error &error);
    // The tasks panel's cancel of the task.
    void cancelTask(const TLTasksPanelController::TaskHandle &task);
    // Closes the connection; exports later queued are never sent.
    void applicationWillTerminate();

    platform::ServiceConnection *connection() const { return m_connection; }
    quint64 pendingRequestID() const { return m_pending.value(QStringLiteral("requestID")).toULongLong(); }
    int queuedRequestCount() const { return int(m_queued.size()); }
    TLTasksPanelController::TaskHandle taskForRequest(quint64 requestID) const { return m_tasks.value(requestID); }

Q_SIGNALS:
    // An export has ended: written (error null), failed (the error that went to the log panel),
    // or cancelled.
    void exportEnded(quint64 requestID, const QString &outPath, bool written, bool cancelled);

private:
    // Ends the export in flight: removes its task and what it left, then sends the next.
    void finishPending(bool written, bool cancelled);
    void reportFailure(const QVariantMap &request, const platform::Error &underlying);
    void applyAttributes(const QVariantMap &request);

    platform::ServiceConnection *m_connection = nullptr; // a child; null after termination
    std::chrono::milliseconds m_limit;
    QVariantMap m_pending;             // the export in flight; empty when none
    quint64 m_pendingConnectionId = 0; // its number on the connection
    QList<QVariantMap> m_queued;
    QHash<quint64, TLTasksPanelController::TaskHandle> m_tasks;
};
