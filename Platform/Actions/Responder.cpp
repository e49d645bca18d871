#include "Platform/Actions/Responder.h"

namespace platform {

Responder::~Responder() = default;

bool Responder::performAction(const QString &action, QObject *sender)
{
    const auto it = m_actions.constFind(action);
    if (it == m_actions.constEnd())
        return false;
    // A copy, so a handler may remove its own action while it runs.
    const Handler handler = it.value();
    handler(sender);
    return true;
}

bool Responder::validateMenuItem(MenuItem *)
{
    return true;
}

void Responder::addActionHandler(const QString &action, Handler handler)
{
    m_actions.insert(action, std::move(handler));
}

void Responder::removeActionHandler(const QString &action)
{
    m_actions.remove(action);
}

} // namespace platform
