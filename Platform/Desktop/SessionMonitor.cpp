/*
 * Follows logind's Active property for this process's session over the system bus and turns its
 * changes into signals. The constructor finds the session's object path, subscribes to property
 * changes and then reads the starting value, so construction has to finish before isActive()
 * reflects logind. Later changes come in through propertiesChanged(), which filters them, and
 * setActive(), which emits only on a real change. When a step fails, m_active keeps its initial
 * true.
 */
#include "Platform/Desktop/SessionMonitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>

#include <unistd.h>

namespace platform {

namespace {

const QString Login = QStringLiteral("org.freedesktop.login1");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The object path of this process's session; empty outside a logind session.
QString sessionPath(QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Login, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    call << quint32(getpid());
    // Blocks the calling thread for up to 2000 ms. The constructor makes a second call with the
    // same limit, so the first use of shared() can wait about 4 seconds on a silent logind.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
}

} // namespace

SessionMonitor::SessionMonitor(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    const QString path = sessionPath(bus);
    if (path.isEmpty())
        return;
    // Subscribed before the value is read: a change that happens between the two steps still
    // arrives as a signal. In the opposite order it would be lost and m_active would stay stale.
    bus.connect(Login, path, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get = QDBusMessage::createMethodCall(Login, path, PropertiesInterface, QStringLiteral("Get"));
    get << SessionInterface << QStringLiteral("Active");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    // Get wraps its result in a D-Bus variant, hence the two steps to reach the bool. The member
    // is set directly, without a signal, as nothing can be connected to this object yet.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_active = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

SessionMonitor *SessionMonitor::shared()
{
    // The application object owns the monitor, and the QPointer turns null when it is deleted.
    // Without an application object the result is null, so callers have to check it.
    static QPointer<SessionMonitor> monitor;
    if (!monitor && QCoreApplication::instance())
        monitor = new SessionMonitor(QCoreApplication::instance());
    return monitor;
}

void SessionMonitor::suspendComputer()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Login, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Suspend"));
    // Not interactive: no password prompt from a slideshow that ends.
    call << false;
    // Queues the call without waiting for an answer, so a refusal by logind is not reported here.
    bus.send(call);
}

void SessionMonitor::propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (interface != SessionInterface || !changed.contains(QStringLiteral("Active")))
        return;
    setActive(changed.value(QStringLiteral("Active")).toBool());
}

void SessionMonitor::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        Q_EMIT sessionDidBecomeActive();
    else
        Q_EMIT sessionDidResignActive();
}

} // namespace platform
