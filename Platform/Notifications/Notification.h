#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

class QObject;

namespace platform {

// A named message from one object (the sender, or none) to whoever listens, with a dictionary of
// details. A notification does not keep its sender alive: once the sender is destroyed, sender()
// answers nullptr.
class Notification
{
public:
    Notification() = default;
    explicit Notification(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});

    QString name() const { return m_name; }
    QObject *sender() const { return m_sender.data(); }
    QVariantMap userInfo() const { return m_userInfo; }

private:
    QString m_name;
    QPointer<QObject> m_sender;
    QVariantMap m_userInfo;
};

} // namespace platform
