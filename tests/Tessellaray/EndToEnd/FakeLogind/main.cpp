// A stand-in for logind on a private bus that the end-to-end scripts make the program's
// "system" bus (DBUS_SYSTEM_BUS_ADDRESS): it answers which session the program runs in and
// whether that session is active, and on a call of SetActive it changes the session's Active
// property and says so with PropertiesChanged, as logind does when another user's session or
// the lock screen takes over. It prints "ready" once it owns logind's name, and "asked" each
// time a program reads the session's Active property (the program's session monitor does once
// it listens).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTextStream>

namespace {

const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/e2e");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");

class Manager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(SessionPath); }
};

class Session : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)

public:
    bool active() const
    {
        QTextStream(stdout) << "asked" << Qt::endl;
        return m_active;
    }

public Q_SLOTS:
    void SetActive(bool active)
    {
        m_active = active;
        QDBusMessage changed = QDBusMessage::createSignal(SessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << SessionInterface << QVariantMap{{QStringLiteral("Active"), active}} << QStringList();
        QDBusConnection::systemBus().send(changed);
    }

private:
    bool m_active = true;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    Manager manager;
    Session session;
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(SessionPath, &session,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        QTextStream(stderr) << "fake logind: " << bus.lastError().message() << '\n';
        return 1;
    }
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}

#include "main.moc"
