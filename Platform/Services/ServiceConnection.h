#pragma once

#include "Platform/Errors/Error.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class ServiceConnectionPrivate;

// The program's side of a companion executable: starts it with QProcess on the first request
// and talks to it over its standard input and output, one framed property-list message at a
// time (ServiceFrame, in the envelope of ServiceEnvelope). The companion's standard error
// goes to ours.
//
// A request may be answered by several replies; the last one is final and ends it. Each
// request has an inactivity limit that every message for it pushes back. A companion that
// misses a limit, exits, is killed or writes a malformed message is ended, every request in
// flight fails through its failure handler with the reason (ServiceError), and the next
// request starts a new companion.
//
// Nothing here waits: the companion's start is reported by its process, and requests sent
// meanwhile wait in the connection until it has started (or fail with
// ServiceError::FailedToStart when it cannot). A companion is ended by closing its input; one
// that has not gone within a moment is killed, and its process is deleted once it has
// finished, whether or not the connection is still there (EndingCompanions). One still ending
// when the program ends gets the rest of its moment as the application object goes, and is
// then killed.
//
// Handlers run on the connection's thread (the main thread) from its event loop, never from
// within send() or cancel(); they may send, cancel and invalidate. Invalidating the connection
// ends the companion; the requests in flight fail with ServiceError::Invalidated, and later
// requests fail the same way. Destroying it ends the companion and calls no handler.
class ServiceConnection : public QObject
{
    Q_OBJECT

public:
    using ReplyHandler = std::function<void(const QVariantMap &reply, bool isFinal)>;
    using FailureHandler = std::function<void(const Error &error)>;

    enum class State {
        Idle,        // no companion runs; the next request starts one
        Running,     // a companion runs or is starting
        Invalidated, // closed for good
    };

    ServiceConnection(const QString &executable, const QStringList &arguments = {}, QObject *parent = nullptr);
    ~ServiceConnection() override;

    // Where an installed companion lives: libexec/tessellaray/<name> beside the program's bin/.
    static QString companionPath(const QString &name);

    // Sends a request and answers its number (never 0). Unless the request fails, onReply gets
    // every reply, the last with isFinal set; otherwise onFailure gets the reason, once.
    quint64 send(const QVariantMap &request, std::chrono::milliseconds inactivityLimit,
                 ReplyHandler onReply, FailureHandler onFailure);
    // Tells the companion to stop working on the request; its handlers are dropped at once and
    // nothing more comes of it. Unknown numbers are ignored.
    void cancel(quint64 requestId);
    void invalidate();
    // Starts the companion now when none runs, so that the first request finds it ready (a
    // companion takes a while to load its libraries). False when the connection is closed or
    // the executable is missing; the next request then tries again and fails as it would have.
    // A start that fails later is reported to the requests sent meanwhile.
    [[nodiscard]] bool start();

    State state() const;
    int requestsInFlight() const;
    // The companion's process id; 0 while none runs.
    qint64 processId() const;

Q_SIGNALS:
    // A message the companion sent of its own accord. requestId names the request it is about
    // (and that request's limit was pushed back), or is 0.
    void messageReceived(quint64 requestId, const QVariantMap &message);

private:
    friend class ServiceConnectionPrivate;
    std::unique_ptr<ServiceConnectionPrivate> d;
};

} // namespace platform
