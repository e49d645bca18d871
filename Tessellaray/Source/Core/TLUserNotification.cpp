/*
 * Hands a notification's title, text and user info to the desktop's default center, and does
 * nothing when there is none.
 */
#include "Tessellaray/Source/Core/TLUserNotification.h"

#include "Platform/Desktop/UserNotificationCenter.h"

void TLUserNotification::postWithTitle(const QString &title, const QString &informativeText,
                                       const QVariantMap &userInfo)
{
    if (platform::UserNotificationCenter *center = platform::UserNotificationCenter::defaultCenter())
        center->deliver(title, informativeText, userInfo);
}
