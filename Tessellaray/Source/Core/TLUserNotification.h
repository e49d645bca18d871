#pragma once

#include <QString>
#include <QVariantMap>

// Notifications shown by the desktop. A click on one comes back to the application with its
// user info (an exported movie's {"path": ...} opens that file).
class TLUserNotification
{
public:
    static void postWithTitle(const QString &title, const QString &informativeText, const QVariantMap &userInfo);
};
