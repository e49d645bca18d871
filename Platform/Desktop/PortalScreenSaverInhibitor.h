#pragma once

#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>

namespace platform {

// Holds off the screen saver through the desktop portal (org.freedesktop.portal.Inhibit, for
// idleness only): what compositors without org.freedesktop.ScreenSaver (the wlroots-based ones)
// and sandboxes offer. Each cookie stands for one portal request, and closing the request ends
// it; the portal ends it too when the program leaves the bus. No cookie when the bus has no
// portal or the portal cannot inhibit. Main thread only.
class PortalScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    // connectionName: a connection already made to the bus the portal is on; empty for the
    // session bus.
    explicit PortalScreenSaverInhibitor(const QString &connectionName = QString());

    [[nodiscard]] std::optional<quint32> inhibit(const QString &reason) override;
    void uninhibit(quint32 cookie) override;

    // Why the last inhibit() had no cookie.
    QString error() const { return m_error; }

private:
    QDBusConnection connection() const;

    QString m_connectionName;
    // Cookie to the object path of its portal request.
    QHash<quint32, QString> m_requests;
    quint32 m_nextCookie = 1;
    QString m_error;
    // The portal once left an Inhibit unanswered; callers ask again at every tick of a show,
    // and each time would hold up the window for the whole timeout.
    bool m_unanswered = false;
};

} // namespace platform
