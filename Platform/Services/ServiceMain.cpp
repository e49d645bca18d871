/*
 * Runs the companion's side of the channel: a loop reads frames from standard input and hands each
 * request to a thread pool, whose workers call the handler and write the answers. Loop and workers
 * share one ServiceMainPrivate, which holds the output descriptor, a write lock and the map of
 * unfinished requests through which a cancel finds its target. End of input or a bad message stops
 * the loop, marks the remaining requests cancelled and waits for the workers. run() has to set the
 * output descriptor before anything is sent.
 */
#include "Platform/Services/ServiceMain.h"

#include "Platform/Services/ServiceEnvelope.h"
#include "Platform/Services/ServiceFrame.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a huge range of address space, so applyLimits() leaves RLIMIT_AS alone
// in such builds.
#define TL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TL_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {

// Shared by the request map, the worker and the handler's request object. id and body are set
// before the worker starts and not changed afterwards; only cancelled changes while others read
// it, hence the atomic.
struct ServiceRequest::State
{
    quint64 id = 0;
    QVariantMap body;
    std::atomic<bool> cancelled = false;
};

class ServiceMainPrivate
{
public:
    static ServiceMainPrivate &instance()
    {
        static ServiceMainPrivate shared;
        return shared;
    }

    static ServiceRequest makeRequest(std::shared_ptr<ServiceRequest::State> state) { return ServiceRequest(std::move(state)); }
    static const std::shared_ptr<ServiceRequest::State> &stateOf(const ServiceRequest &request) { return request.m_state; }

    void send(const QString &kind, quint64 id, const QVariantMap &body)
    {
        QString problem;
        QByteArray frame = ServiceFrame::encode({{ServiceEnvelope::kindKey, kind},
                                                 {ServiceEnvelope::idKey, qint64(id)},
                                                 {ServiceEnvelope::bodyKey, body}},
                                                &problem);
        if (frame.isEmpty()) {
            // A reply that cannot travel still ends its request, so the program does not wait.
            std::fprintf(stderr, "companion: %s\n", qPrintable(problem));
            if (kind != ServiceEnvelope::finalKind)
                return;
            frame = ServiceFrame::encode({{ServiceEnvelope::kindKey, kind},
                                          {ServiceEnvelope::idKey, qint64(id)},
                                          {ServiceEnvelope::bodyKey, QVariantMap()}});
        }
        writeAll(frame);
    }

    void writeAll(const QByteArray &bytes)
    {
        // Held for the whole loop, since write() may take only part of a frame and another
        // worker's bytes must not land in the middle.
        const std::lock_guard<std::mutex> lock(writeMutex);
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            // Of 100000 bytes write() may take 65536; the next round then sends the remaining
            // 34464.
            const ssize_t written = ::write(output, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                ::_exit(1); // the program is gone: nobody is left to answer
            data += written;
            left -= written;
        }
    }

    int output = -1;
    std::mutex writeMutex;
    std::mutex requestsMutex;
    std::map<quint64, std::shared_ptr<ServiceRequest::State>> requests;
};

quint64 ServiceRequest::id() const
{
    return m_state->id;
}

QVariantMap ServiceRequest::body() const
{
    return m_state->body;
}

void ServiceRequest::reply(const QVariantMap &body) const
{
    // A cancel may still arrive just after this check; the program's side ignores replies whose
    // request it no longer knows.
    if (!isCancelled())
        ServiceMainPrivate::instance().send(ServiceEnvelope::replyKind, m_state->id, body);
}

void ServiceRequest::sendMessage(const QVariantMap &body) const
{
    if (!isCancelled())
        ServiceMainPrivate::instance().send(ServiceEnvelope::messageKind, m_state->id, body);
}

bool ServiceRequest::isCancelled() const
{
    return m_state->cancelled;
}

namespace {

void applyLimits(const ServiceMain::Options &options)
{
    // A core size of zero keeps a crash from leaving a core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef TL_ADDRESS_SANITIZER
    if (options.addressSpaceLimit > 0) {
        const rlimit space{rlim_t(options.addressSpaceLimit), rlim_t(options.addressSpaceLimit)};
        setrlimit(RLIMIT_AS, &space);
    }
#else
    Q_UNUSED(options);
#endif
}

} // namespace

int ServiceMain::run(const Options &options, const Handler &handler)
{
    applyLimits(options);
    // Otherwise writing to a closed pipe would kill the process by signal before writeAll() could
    // see the error.
    std::signal(SIGPIPE, SIG_IGN);
    ServiceMainPrivate &self = ServiceMainPrivate::instance();
    // The channel keeps the real standard output; whatever a library prints goes to standard
    // error from now on.
    std::fflush(stdout);
    // Has to come before dup2(), which closes the original descriptor and would lose the channel.
    self.output = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    QThreadPool pool;
    // With one thread, requests run one after another in the order they arrived.
    pool.setMaxThreadCount(options.scheduling == Scheduling::Parallel ? std::max(1, QThread::idealThreadCount()) : 1);

    ServiceFrame::Reader reader;
    int status = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (bool reading = true; reading;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        reader.append(QByteArray(chunk.constData(), got));
        // One read may bring several frames or only part of one, so everything complete is taken
        // before reading on.
        while (const std::optional<QVariantMap> envelope = reader.next()) {
            const QString kind = envelope->value(ServiceEnvelope::kindKey).toString();
            const quint64 id = quint64(envelope->value(ServiceEnvelope::idKey).toLongLong());
            if (kind == ServiceEnvelope::cancelKind) {
                const std::lock_guard<std::mutex> lock(self.requestsMutex);
                // Only the flag is set: a request still queued in the pool reaches the handler all
                // the same, and a running one stops early only if the handler asks isCancelled().
                // A finished request is no longer in the map.
                if (const auto found = self.requests.find(id); found != self.requests.end())
                    found->second->cancelled = true;
                continue;
            }
            // Id 0 marks messages that belong to no request; a missing id also reads as 0.
            if (kind != ServiceEnvelope::requestKind || id == 0) {
                std::fprintf(stderr, "companion: a message that is no request\n");
                reading = false;
                status = 1;
                break;
            }
            auto state = std::make_shared<ServiceRequest::State>();
            state->id = id;
            state->body = envelope->value(ServiceEnvelope::bodyKey).toMap();
            {
                const std::lock_guard<std::mutex> lock(self.requestsMutex);
                // Entered before the pool gets the task, so that a cancel read next finds it and
                // the worker's erase cannot come first.
                self.requests[id] = state;
            }
            // self and handler are captured by reference, which holds because run() waits for the
            // pool before it returns.
            pool.start([&self, &handler, state] {
                const ServiceRequest request = ServiceMainPrivate::makeRequest(state);
                const QVariantMap result = handler(request);
                if (!request.isCancelled())
                    self.send(ServiceEnvelope::finalKind, state->id, result);
                const std::lock_guard<std::mutex> lock(self.requestsMutex);
                self.requests.erase(state->id);
            });
        }
        if (reader.failed()) {
            std::fprintf(stderr, "companion: %s\n", qPrintable(reader.error()));
            status = 1;
            break;
        }
    }
    {
        // Nobody will read the answers of what still runs.
        const std::lock_guard<std::mutex> lock(self.requestsMutex);
        for (auto &[id, state] : self.requests)
            state->cancelled = true;
    }
    // Called after the lock is released, since each worker needs requestsMutex to erase its entry
    // before it can finish.
    pool.waitForDone();
    return status;
}

void ServiceMain::sendMessage(const QVariantMap &body)
{
    ServiceMainPrivate::instance().send(ServiceEnvelope::messageKind, 0, body);
}

void ServiceMain::writeRaw(const QByteArray &bytes)
{
    // No length is added, so the caller supplies any framing; the shared lock still keeps these
    // bytes out of another thread's frame.
    ServiceMainPrivate::instance().writeAll(bytes);
}

} // namespace platform
