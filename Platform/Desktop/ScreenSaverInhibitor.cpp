#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include "Platform/Desktop/X11ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcScreenSaver, "tl.platform.desktop")

namespace platform {

namespace {

class DBusScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    std::optional<quint32> inhibit(const QString &reason) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            m_error = QStringLiteral("no session bus");
            return std::nullopt;
        }
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << reason;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            m_error = reply.errorMessage();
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

    // Why the last inhibit() had no cookie.
    QString error() const { return m_error; }

private:
    static QDBusMessage screenSaverCall(const QString &method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), method);
    }

    QString m_error;
};

// The desktop's service first; without one (a plain X window manager) the X server's own
// screen saver is held off. Slideshows and movies ask several times a second while one is
// missing, so what failed is logged once a run. Cookies are this one's own, each standing for
// the cookie of the inhibitor that gave it.
class SessionScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    std::optional<quint32> inhibit(const QString &reason) override
    {
        if (const std::optional<quint32> cookie = m_bus.inhibit(reason))
            return hold(&m_bus, *cookie);
        const std::optional<quint32> cookie = m_x11.inhibit(reason);
        if (!m_failureLogged) {
            m_failureLogged = true;
            if (cookie)
                qCDebug(lcScreenSaver, "The desktop's screen saver service is not available (%s); the X server's "
                                       "screen saver is held off instead",
                        qUtf8Printable(m_bus.error()));
            else
                qCDebug(lcScreenSaver, "The screen saver could not be held off: %s", qUtf8Printable(m_bus.error()));
        }
        return cookie ? std::optional<quint32>(hold(&m_x11, *cookie)) : std::nullopt;
    }

    void uninhibit(quint32 cookie) override
    {
        const auto held = m_held.constFind(cookie);
        if (held == m_held.constEnd())
            return;
        const auto [inhibitor, ownCookie] = *held;
        m_held.erase(held);
        inhibitor->uninhibit(ownCookie);
    }

private:
    quint32 hold(ScreenSaverInhibitor *inhibitor, quint32 cookie)
    {
        const quint32 ours = m_nextCookie++;
        m_held.insert(ours, {inhibitor, cookie});
        return ours;
    }

    DBusScreenSaverInhibitor m_bus;
    X11ScreenSaverInhibitor m_x11;
    QHash<quint32, std::pair<ScreenSaverInhibitor *, quint32>> m_held;
    quint32 m_nextCookie = 1;
    bool m_failureLogged = false;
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
    static SessionScreenSaverInhibitor session;
    return installed() ? *installed() : session;
}

void ScreenSaverInhibitor::setShared(ScreenSaverInhibitor *inhibitor)
{
    installed() = inhibitor;
}

} // namespace platform
