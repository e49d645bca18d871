/*
 * Maps connection names to D-Bus connections, with the empty name standing for the shared session
 * bus, which disconnect() leaves open.
 */
#include "Platform/Desktop/SessionBus.h"

#include <QAtomicInt>

namespace platform {

QString SessionBus::connectTo(const QString &address, const QString &prefix)
{
    if (address.isEmpty())
        return QString();
    // One counter serves every prefix: "tl-filemanager-0" may be followed by "tl-screensaver-1".
    static QAtomicInt counter;
    const QString name = QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
    QDBusConnection::connectToBus(address, name);
    return name;
}

QDBusConnection SessionBus::connection(const QString &connectionName)
{
    return connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName);
}

void SessionBus::disconnect(const QString &connectionName)
{
    if (!connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName);
}

} // namespace platform
