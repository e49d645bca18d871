#pragma once

#include <QObject>

namespace platform {

// Whether the user's session is the one in front: logind's Active property of this process's
// session on the system bus. It turns false when another user's session takes the screen (a
// user switch) and true again on the way back. Without a system bus or logind the session
// counts as active for good. Main thread only.
class SessionMonitor : public QObject
{
    Q_OBJECT

public:
    static SessionMonitor *shared();

    bool isActive() const { return m_active; }

    // Asks logind to suspend the machine; whether it does is up to logind and the user's rights.
    static void suspendComputer();

Q_SIGNALS:
    void sessionDidResignActive();
    void sessionDidBecomeActive();

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    explicit SessionMonitor(QObject *parent);
    void setActive(bool active);

    bool m_active = true;
};

} // namespace platform
