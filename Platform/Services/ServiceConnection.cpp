#include "Platform/Services/ServiceConnection.h"

#include "Platform/Services/EndingCompanions.h"
#include "Platform/Services/ServiceEnvelope.h"
#include "Platform/Services/ServiceError.h"
#include "Platform/Services/ServiceFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcServices, "tl.platform.services")

namespace platform {

namespace {

// How long a companion asked to leave (its input closed) may take before it is killed.
constexpr std::chrono::milliseconds timeToLeave{2000};

} // namespace

class ServiceConnectionPrivate
{
public:
    struct Request
    {
        ServiceConnection::ReplyHandler onReply;
        ServiceConnection::FailureHandler onFailure;
        qint64 limit = 0;        // milliseconds
        qint64 lastActivity = 0; // on clock
        quint64 generation = 0;  // of the companion it was sent to
    };

    ServiceConnectionPrivate(ServiceConnection *owner, const QString &program, const QStringList &programArguments)
        : q(owner), executable(program), arguments(programArguments)
    {
        clock.start();
        deadlineTimer.setSingleShot(true);
        QObject::connect(&deadlineTimer, &QTimer::timeout, q, [this] { checkDeadlines(); });
    }

    // Starts a companion when none runs; false when its start failed at once (the failure is
    // in startError). Its start is reported later through companionStarted or startFailed.
    bool ensureRunning();
    // Whether the executable is there to be started: a missing one is known without starting.
    bool canStart() const;
    void companionStarted();
    void startFailed();
    // Writes a frame to the companion, or keeps it for the companion that is still starting.
    void deliver(quint64 id, const QByteArray &frame);
    void write(const QVariantMap &envelope);
    void readOutput();
    void handle(const QVariantMap &envelope);
    void checkDeadlines();
    void scheduleDeadline();
    void companionFinished(int code, QProcess::ExitStatus status);
    // Ends the companion and fails every request sent to it with the error, from the event loop.
    void endCompanion(const Error &error);
    // Fails the requests sent to that companion, from the event loop.
    void failRequests(quint64 ofGeneration, const Error &error);
    // Lets go of the process without a word to anyone: asked, it has its input closed and is
    // killed when it has not ended within timeToLeave; otherwise it is killed at once.
    // Either way it goes on alone and is deleted once it has finished.
    void stopProcess(bool ask);

    ServiceConnection *q;
    QString executable;
    QStringList arguments;
    ServiceConnection::State state = ServiceConnection::State::Idle;
    QProcess *process = nullptr;
    // Whether the process has started; until then the frames for it wait in queued, in order.
    bool started = false;
    std::vector<std::pair<quint64, QByteArray>> queued;
    ServiceFrame::Reader reader;
    std::map<quint64, Request> requests;
    quint64 nextId = 1;
    // Counts companions, so a reply handler that ends the one being read stops the reading.
    quint64 generation = 0;
    Error startError;
    QElapsedTimer clock;
    QTimer deadlineTimer;
};

bool ServiceConnectionPrivate::ensureRunning()
{
    if (process)
        return true;
    process = new QProcess(q);
    process->setProgram(executable);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader = ServiceFrame::Reader();
    ++generation;
    const quint64 ownGeneration = generation;
    QObject::connect(process, &QProcess::readyReadStandardOutput, q, [this] { readOutput(); });
    QObject::connect(process, &QProcess::finished, q, [this, ownGeneration](int code, QProcess::ExitStatus status) {
        if (ownGeneration == generation)
            companionFinished(code, status);
    });
    QObject::connect(process, &QProcess::started, q, [this, ownGeneration] {
        if (ownGeneration == generation)
            companionStarted();
    });
    QObject::connect(process, &QProcess::errorOccurred, q,
                     [this, ownGeneration](QProcess::ProcessError error) {
                         if (ownGeneration == generation && error == QProcess::FailedToStart)
                             startFailed();
                     });
    started = false;
    queued.clear();
    state = ServiceConnection::State::Running;
    process->start();
    // A start refused at once has been reported from within start(): the process is gone.
    return process != nullptr;
}

bool ServiceConnectionPrivate::canStart() const
{
    if (executable.contains(QLatin1Char('/'))) {
        const QFileInfo file(executable);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(executable).isEmpty();
}

void ServiceConnectionPrivate::companionStarted()
{
    started = true;
    // The limits count from when the companion can hear the requests.
    const qint64 now = clock.elapsed();
    for (auto &[id, request] : requests) {
        if (request.generation == generation)
            request.lastActivity = now;
    }
    for (const auto &[id, frame] : std::exchange(queued, {}))
        process->write(frame);
    scheduleDeadline();
}

void ServiceConnectionPrivate::startFailed()
{
    startError = ServiceError::make(
        ServiceError::FailedToStart,
        QStringLiteral("The companion %1 could not be started: %2").arg(executable, process->errorString()));
    endCompanion(startError);
}

void ServiceConnectionPrivate::deliver(quint64 id, const QByteArray &frame)
{
    if (!process || frame.isEmpty())
        return;
    if (started)
        process->write(frame);
    else
        queued.emplace_back(id, frame);
}

void ServiceConnectionPrivate::companionFinished(int code, QProcess::ExitStatus status)
{
    // Whatever it wrote before it ended still counts, but replies are handed out only once it
    // is gone, so that a handler sending its next request starts a new companion.
    reader.append(process->readAllStandardOutput());
    std::vector<QVariantMap> last;
    while (const std::optional<QVariantMap> envelope = reader.next())
        last.push_back(*envelope);
    const bool bad = reader.failed();
    const QString readError = reader.error();
    const quint64 ended = generation;
    stopProcess(false);
    for (const QVariantMap &envelope : last)
        handle(envelope);
    const QString how = status == QProcess::CrashExit ? QStringLiteral("was killed") : QStringLiteral("exited with status %1").arg(code);
    failRequests(ended, bad ? ServiceError::make(ServiceError::BadMessage, readError)
                            : ServiceError::make(ServiceError::Crashed, QStringLiteral("The companion %1 %2.").arg(QDir(executable).dirName(), how)));
}

void ServiceConnectionPrivate::write(const QVariantMap &envelope)
{
    deliver(0, ServiceFrame::encode(envelope));
}

void ServiceConnectionPrivate::readOutput()
{
    if (!process)
        return;
    const quint64 ownGeneration = generation;
    reader.append(process->readAllStandardOutput());
    while (ownGeneration == generation && process) {
        const std::optional<QVariantMap> envelope = reader.next();
        if (!envelope) {
            if (reader.failed())
                endCompanion(ServiceError::make(ServiceError::BadMessage, reader.error()));
            return;
        }
        handle(*envelope);
    }
}

void ServiceConnectionPrivate::handle(const QVariantMap &envelope)
{
    const QString kind = envelope.value(ServiceEnvelope::kindKey).toString();
    const QVariant idValue = envelope.value(ServiceEnvelope::idKey);
    const QVariant body = envelope.value(ServiceEnvelope::bodyKey);
    const bool known = kind == ServiceEnvelope::replyKind || kind == ServiceEnvelope::finalKind || kind == ServiceEnvelope::messageKind;
    if (!known || idValue.typeId() != QMetaType::LongLong || idValue.toLongLong() < 0 || body.typeId() != QMetaType::QVariantMap) {
        endCompanion(ServiceError::make(ServiceError::BadMessage, QStringLiteral("The companion wrote a message that is no reply.")));
        return;
    }
    const quint64 id = quint64(idValue.toLongLong());
    const auto found = requests.find(id);
    if (kind == ServiceEnvelope::messageKind) {
        if (found != requests.end())
            found->second.lastActivity = clock.elapsed();
        scheduleDeadline();
        Q_EMIT q->messageReceived(found != requests.end() ? id : 0, body.toMap());
        return;
    }
    // Replies to cancelled requests may still come; they are no one's concern.
    if (found == requests.end())
        return;
    const bool isFinal = kind == ServiceEnvelope::finalKind;
    const ServiceConnection::ReplyHandler onReply = found->second.onReply;
    if (isFinal)
        requests.erase(found);
    else
        found->second.lastActivity = clock.elapsed();
    scheduleDeadline();
    if (onReply)
        onReply(body.toMap(), isFinal);
}

void ServiceConnectionPrivate::scheduleDeadline()
{
    qint64 earliest = -1;
    for (const auto &[id, request] : requests) {
        const qint64 deadline = request.lastActivity + request.limit;
        if (earliest < 0 || deadline < earliest)
            earliest = deadline;
    }
    if (earliest < 0 || !process) {
        deadlineTimer.stop();
        return;
    }
    deadlineTimer.start(int(std::clamp<qint64>(earliest - clock.elapsed(), 0, 24 * 3600 * 1000)));
}

void ServiceConnectionPrivate::checkDeadlines()
{
    const qint64 now = clock.elapsed();
    for (const auto &[id, request] : requests) {
        if (now - request.lastActivity >= request.limit) {
            endCompanion(ServiceError::make(ServiceError::TimedOut,
                                            QStringLiteral("The companion %1 did not answer in time.").arg(QDir(executable).dirName())));
            return;
        }
    }
    scheduleDeadline();
}

void ServiceConnectionPrivate::stopProcess(bool ask)
{
    if (!process)
        return;
    ++generation;
    deadlineTimer.stop();
    if (state == ServiceConnection::State::Running)
        state = ServiceConnection::State::Idle;
    started = false;
    queued.clear();
    QProcess *ending = process;
    process = nullptr;
    ending->disconnect(q);
    // From here on it goes on alone: nothing it does reaches the connection, which may be gone
    // before it is.
    EndingCompanions::end(ending, ask, timeToLeave);
}

void ServiceConnectionPrivate::endCompanion(const Error &error)
{
    const quint64 ended = generation;
    stopProcess(false);
    failRequests(ended, error);
}

void ServiceConnectionPrivate::failRequests(quint64 ofGeneration, const Error &error)
{
    std::vector<ServiceConnection::FailureHandler> handlers;
    for (auto it = requests.begin(); it != requests.end();) {
        if (it->second.generation == ofGeneration) {
            handlers.push_back(std::move(it->second.onFailure));
            it = requests.erase(it);
        } else {
            ++it;
        }
    }
    scheduleDeadline();
    if (!handlers.empty())
        qCWarning(lcServices).noquote() << error.localizedDescription();
    QMetaObject::invokeMethod(q, [handlers = std::move(handlers), error] {
        for (const ServiceConnection::FailureHandler &handler : handlers) {
            if (handler)
                handler(error);
        }
    }, Qt::QueuedConnection);
}

ServiceConnection::ServiceConnection(const QString &executable, const QStringList &arguments, QObject *parent)
    : QObject(parent), d(std::make_unique<ServiceConnectionPrivate>(this, executable, arguments))
{
}

ServiceConnection::~ServiceConnection()
{
    d->requests.clear();
    d->stopProcess(true);
}

QString ServiceConnection::companionPath(const QString &name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/tessellaray/") + name);
}

quint64 ServiceConnection::send(const QVariantMap &request, std::chrono::milliseconds inactivityLimit,
                                ReplyHandler onReply, FailureHandler onFailure)
{
    const quint64 id = d->nextId++;
    const QVariantMap envelope{{ServiceEnvelope::kindKey, ServiceEnvelope::requestKind},
                               {ServiceEnvelope::idKey, qint64(id)},
                               {ServiceEnvelope::bodyKey, request}};
    QString problem;
    const QByteArray frame = d->state == State::Invalidated ? QByteArray() : ServiceFrame::encode(envelope, &problem);
    if (frame.isEmpty()) {
        const Error error = d->state == State::Invalidated
                                ? ServiceError::make(ServiceError::Invalidated, QStringLiteral("The connection to the companion is closed."))
                                : ServiceError::make(ServiceError::BadRequest, problem);
        QMetaObject::invokeMethod(this, [onFailure, error] { if (onFailure) onFailure(error); }, Qt::QueuedConnection);
        return id;
    }
    const bool running = d->ensureRunning();
    d->requests[id] = ServiceConnectionPrivate::Request{std::move(onReply), std::move(onFailure),
                                                        std::max<qint64>(1, inactivityLimit.count()), d->clock.elapsed(),
                                                        d->generation};
    if (!running) {
        d->failRequests(d->generation, d->startError);
        return id;
    }
    d->deliver(id, frame);
    d->scheduleDeadline();
    return id;
}

void ServiceConnection::cancel(quint64 requestId)
{
    if (d->requests.erase(requestId) == 0)
        return;
    // One the starting companion has not been given yet is simply not given.
    const auto unsent = std::find_if(d->queued.begin(), d->queued.end(),
                                     [requestId](const auto &frame) { return frame.first == requestId; });
    if (unsent != d->queued.end()) {
        d->queued.erase(unsent);
        d->scheduleDeadline();
        return;
    }
    d->write({{ServiceEnvelope::kindKey, ServiceEnvelope::cancelKind},
              {ServiceEnvelope::idKey, qint64(requestId)},
              {ServiceEnvelope::bodyKey, QVariantMap()}});
    d->scheduleDeadline();
}

bool ServiceConnection::start()
{
    if (d->state == State::Invalidated || (!d->process && !d->canStart()))
        return false;
    return d->ensureRunning();
}

void ServiceConnection::invalidate()
{
    if (d->state == State::Invalidated)
        return;
    const quint64 ended = d->generation;
    d->stopProcess(true);
    d->state = State::Invalidated;
    d->failRequests(ended, ServiceError::make(ServiceError::Invalidated, QStringLiteral("The connection to the companion was closed.")));
}

ServiceConnection::State ServiceConnection::state() const
{
    return d->state;
}

int ServiceConnection::requestsInFlight() const
{
    return int(d->requests.size());
}

qint64 ServiceConnection::processId() const
{
    return d->process ? d->process->processId() : 0;
}

} // namespace platform
