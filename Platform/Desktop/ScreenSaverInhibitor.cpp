#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScreenSaver, "tl.platform.desktop")

namespace platform {

namespace {

class DBusScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    std::optional<quint32> inhibit(const QString &reason) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return std::nullopt;
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << reason;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcScreenSaver, "The screen saver could not be held off: %s", qUtf8Printable(reply.errorMessage()));
            return std::nullopt;
        }
        return reply.arguments().first().toUInt();
    }

    void uninhibit(quint32 cookie) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << cookie;
        bus.send(call);
    }

private:
    static QDBusMessage screenSaverCall(const QString &method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), method);
    }
};

ScreenSaverInhibitor *&installed()
{
    static ScreenSaverInhibitor *inhibitor = nullptr;
    return inhibitor;
}

} // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor() = default;

ScreenSaverInhibitor &ScreenSaverInhibitor::shared()
{
    static DBusScreenSaverInhibitor sessionBus;
    return installed() ? *installed() : sessionBus;
}

void ScreenSaverInhibitor::setShared(ScreenSaverInhibitor *inhibitor)
{
    installed() = inhibitor;
}

} // namespace platform
