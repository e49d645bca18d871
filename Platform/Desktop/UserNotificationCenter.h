#pragma once

#include <QHash>
#include <QObject>
#include <QVariantMap>

namespace platform {

// Notifications shown by the desktop (org.freedesktop.Notifications on the session bus). A
// click on a notification's body activates it: activated() comes with the user info it was
// delivered with. Without a session bus or a notification service nothing is shown and
// nothing fails. Main thread only.
class UserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    static UserNotificationCenter *defaultCenter();

    // Shows a notification with the desktop's default sound; true when the desktop took it.
    bool deliver(const QString &title, const QString &informativeText, const QVariantMap &userInfo);

public Q_SLOTS:
    // What the desktop reports about the notifications it was given.
    void actionInvoked(quint32 id, const QString &actionKey);
    void notificationClosed(quint32 id);

Q_SIGNALS:
    void activated(const QVariantMap &userInfo);

private:
    explicit UserNotificationCenter(QObject *parent);

    bool m_connected = false;
    // The user info of the notifications on screen, by the desktop's id.
    QHash<quint32, QVariantMap> m_shown;
};

} // namespace platform
