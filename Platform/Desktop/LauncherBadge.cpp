/*
 * Broadcasts a launcher count as a D-Bus signal, so no reply is awaited and a missing listener
 * goes unnoticed. The count is also kept in a process-wide variable, which lastCount() reads back.
 */
#include "Platform/Desktop/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace platform {

namespace {

int &storedCount()
{
    static int count = -1;
    return count;
}

} // namespace

void LauncherBadge::setCount(int count)
{
    // Stored before the bus check, so lastCount() follows even without a session bus.
    storedCount() = count;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/tessellaray/Tessellaray"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // 3 gives count 3 and visible true; 0 or a negative count gives visible false.
    const QVariantMap properties{{QStringLiteral("count"), qint64(count)},
                                 {QStringLiteral("count-visible"), count > 0}};
    signal << applicationUri() << properties;
    bus.send(signal);
}

int LauncherBadge::lastCount()
{
    return storedCount();
}

QString LauncherBadge::applicationUri()
{
    return QStringLiteral("application://com.tessellaray.Tessellaray.desktop");
}

} // namespace platform
