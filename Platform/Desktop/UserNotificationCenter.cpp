/*
 * Sends notifications to the desktop over the session bus and matches the desktop's later signals
 * to them by id. deliver() subscribes to those signals on its first use with a connected bus,
 * sends the notification and files the caller's user info under the id the desktop returns.
 * actionInvoked() looks the info up for a click, and notificationClosed() drops it.
 */
#include "Platform/Desktop/UserNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

namespace platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
// The action the desktop reports for a click on the notification itself.
const QString DefaultAction = QStringLiteral("default");

} // namespace

UserNotificationCenter::UserNotificationCenter(QObject *parent) : QObject(parent) {}

UserNotificationCenter *UserNotificationCenter::defaultCenter()
{
    static QPointer<UserNotificationCenter> center;
    if (!center && QCoreApplication::instance())
        center = new UserNotificationCenter(QCoreApplication::instance());
    return center;
}

bool UserNotificationCenter::deliver(const QString &title, const QString &informativeText, const QVariantMap &userInfo)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Subscribed before the first Notify, so the signals about that notification already have a
    // receiver. Later deliveries reuse the same subscriptions.
    if (!m_connected) {
        bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
        bus.connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint)));
        m_connected = true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // The "default" action makes the body clickable without adding a button.
    const QStringList actions{DefaultAction, QString()};
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                            {QStringLiteral("desktop-entry"), QStringLiteral("com.tessellaray.Tessellaray")}};
    // The replaced id 0 asks for a new notification instead of an update of an older one, and the
    // timeout -1 leaves the display time to the desktop.
    call << QCoreApplication::applicationName() << quint32(0) << QString() << title << informativeText << actions
         << hints << qint32(-1);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The blocking call does not run the event loop, so the id is on record before a click or
    // close signal for it reaches the slots below.
    m_shown.insert(reply.arguments().first().toUInt(), userInfo);
    return true;
}

void UserNotificationCenter::actionInvoked(quint32 id, const QString &actionKey)
{
    // Ids that deliver() did not record, such as those of other programs' notifications, are
    // ignored. The entry stays after a click; only notificationClosed() removes it.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd() || actionKey != DefaultAction)
        return;
    // A copy, because a receiver of activated() may run the event loop, where notificationClosed()
    // could remove the entry the iterator points to.
    const QVariantMap userInfo = it.value();
    Q_EMIT activated(userInfo);
}

void UserNotificationCenter::notificationClosed(quint32 id)
{
    m_shown.remove(id);
}

} // namespace platform
