#include "Platform/Desktop/PortalScreenSaverInhibitor.h"

#include "Platform/Desktop/SessionBus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace platform {

namespace {

// The caller is on the main thread; the portal may have to be started by the bus first.
constexpr int ReplyTimeoutMs = 2000;

// The portal's flag for "the session is idle": what blanks and locks the screen.
constexpr quint32 IdleFlag = 8;

const QString &portalService()
{
    static const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    return service;
}

} // namespace

PortalScreenSaverInhibitor::PortalScreenSaverInhibitor(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

QDBusConnection PortalScreenSaverInhibitor::connection() const
{
    return SessionBus::connection(m_connectionName);
}

std::optional<quint32> PortalScreenSaverInhibitor::inhibit(const QString &reason)
{
    if (m_unanswered) {
        m_error = QStringLiteral("the desktop portal did not answer");
        return std::nullopt;
    }
    QDBusConnection bus = connection();
    if (!bus.isConnected()) {
        m_error = QStringLiteral("no session bus");
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService(), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    // No window: the program's windows may be X11 ones under a Wayland compositor, and the
    // inhibition is for the whole show, not one window.
    call << QString() << IdleFlag << QVariantMap{{QStringLiteral("reason"), reason}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, ReplyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_unanswered = reply.errorName() == QDBusError::errorString(QDBusError::NoReply);
        m_error = reply.errorMessage();
        return std::nullopt;
    }
    const QString request = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (request.isEmpty()) {
        m_error = QStringLiteral("the desktop portal gave no request");
        return std::nullopt;
    }
    const quint32 cookie = m_nextCookie++;
    m_requests.insert(cookie, request);
    return cookie;
}

void PortalScreenSaverInhibitor::uninhibit(quint32 cookie)
{
    const QString request = m_requests.take(cookie);
    if (request.isEmpty())
        return;
    QDBusConnection bus = connection();
    if (!bus.isConnected())
        return;
    bus.send(QDBusMessage::createMethodCall(
        portalService(), request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
}

} // namespace platform
