#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include "Platform/Desktop/PortalScreenSaverInhibitor.h"
#include "Platform/Desktop/SessionBus.h"
#include "Platform/Desktop/X11ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcScreenSaver, "tl.platform.desktop")

namespace platform {

namespace {

class DBusScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    // connectionName: a connection already made to the bus the service is on; empty for the
    // session bus.
    explicit DBusScreenSaverInhibitor(const QString &connectionName) : m_connectionName(connectionName) {}

    std::optional<quint32> inhibit(const QString &reason) override
    {
        QDBusConnection bus = connection();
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
        QDBusConnection bus = connection();
        if (!bus.isConnected())
            return;
        QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
        call << cookie;
        bus.send(call);
    }

    // Why the last inhibit() had no cookie.
    QString error() const { return m_error; }

private:
    QDBusConnection connection() const { return SessionBus::connection(m_connectionName); }

    static QDBusMessage screenSaverCall(const QString &method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), method);
    }

    QString m_connectionName;
    QString m_error;
};

// The desktop's service first. Without one, the desktop portal and the X server's screen saver
// are both held off where they can be, as neither covers what the other does: under a Wayland
// compositor the program's X11 windows reach only XWayland's saver, and on a plain X session a
// portal's inhibition need not reach the X server's. Slideshows and movies ask several times a
// second while every way is missing, so what failed is logged once a run. Cookies are this
// one's own, each standing for the cookies of the inhibitors that gave them.
class SessionScreenSaverInhibitor : public ScreenSaverInhibitor
{
public:
    explicit SessionScreenSaverInhibitor(const QString &busAddress)
        : m_connectionName(SessionBus::connectTo(busAddress, QStringLiteral("tl-screensaver"))),
          m_bus(m_connectionName), m_portal(m_connectionName)
    {
    }

    ~SessionScreenSaverInhibitor() override { SessionBus::disconnect(m_connectionName); }

    SessionScreenSaverInhibitor(const SessionScreenSaverInhibitor &) = delete;
    SessionScreenSaverInhibitor &operator=(const SessionScreenSaverInhibitor &) = delete;

    std::optional<quint32> inhibit(const QString &reason) override
    {
        if (const std::optional<quint32> cookie = m_bus.inhibit(reason))
            return hold({{&m_bus, *cookie}});
        Holds holds;
        const std::optional<quint32> portalCookie = m_portal.inhibit(reason);
        if (portalCookie)
            holds.append({&m_portal, *portalCookie});
        const std::optional<quint32> x11Cookie = m_x11.inhibit(reason);
        if (x11Cookie)
            holds.append({&m_x11, *x11Cookie});
        if (!m_failureLogged) {
            m_failureLogged = true;
            if (holds.isEmpty())
                qCDebug(lcScreenSaver, "The screen saver could not be held off: %s", qUtf8Printable(m_bus.error()));
            else
                qCDebug(lcScreenSaver, "The desktop's screen saver service is not available (%s); %s instead",
                        qUtf8Printable(m_bus.error()),
                        portalCookie && x11Cookie ? "the desktop portal and the X server's screen saver are held off"
                        : portalCookie            ? "the desktop portal holds the screen saver off"
                                                  : "the X server's screen saver is held off");
        }
        return holds.isEmpty() ? std::nullopt : std::optional<quint32>(hold(holds));
    }

    void uninhibit(quint32 cookie) override
    {
        const Holds holds = m_held.take(cookie);
        for (const auto &[inhibitor, ownCookie] : holds)
            inhibitor->uninhibit(ownCookie);
    }

private:
    using Holds = QList<std::pair<ScreenSaverInhibitor *, quint32>>;

    quint32 hold(const Holds &holds)
    {
        const quint32 ours = m_nextCookie++;
        m_held.insert(ours, holds);
        return ours;
    }

    QString m_connectionName;
    DBusScreenSaverInhibitor m_bus;
    PortalScreenSaverInhibitor m_portal;
    X11ScreenSaverInhibitor m_x11;
    QHash<quint32, Holds> m_held;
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
    static SessionScreenSaverInhibitor session{QString()};
    return installed() ? *installed() : session;
}

void ScreenSaverInhibitor::setShared(ScreenSaverInhibitor *inhibitor)
{
    installed() = inhibitor;
}

std::unique_ptr<ScreenSaverInhibitor> ScreenSaverInhibitor::createForSession(const QString &busAddress)
{
    return std::make_unique<SessionScreenSaverInhibitor>(busAddress);
}

} // namespace platform
