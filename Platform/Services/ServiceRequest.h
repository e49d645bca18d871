#pragma once

#include <QVariantMap>

#include <memory>

namespace platform {

class ServiceMain;
class ServiceMainPrivate;

// A request as a companion's handler sees it (see ServiceMain). Copies share one request. Its
// methods may be called from any thread.
class ServiceRequest
{
public:
    quint64 id() const;
    QVariantMap body() const;
    // Sends one reply before the final one (a frame of a series, progress); it pushes back the
    // request's inactivity limit in the program.
    void reply(const QVariantMap &body) const;
    // Sends a message of the companion's own about this request.
    void sendMessage(const QVariantMap &body) const;
    // The program cancelled the request: the handler should stop soon. What it sends after
    // this is dropped.
    bool isCancelled() const;

private:
    friend class ServiceMain;
    friend class ServiceMainPrivate;
    struct State;
    explicit ServiceRequest(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace platform
