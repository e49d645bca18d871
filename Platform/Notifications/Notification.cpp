/*
 * Fills a notification's members from the constructor's arguments, without refusing an empty name.
 */
#include "Platform/Notifications/Notification.h"

#include <QObject>

namespace platform {

Notification::Notification(const QString &name, QObject *sender, const QVariantMap &userInfo)
    : m_name(name), m_sender(sender), m_userInfo(userInfo)
{
}

} // namespace platform
