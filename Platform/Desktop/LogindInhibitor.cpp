/*
 * Takes logind inhibitor locks over D-Bus and hands each out as an object whose lifetime is the
 * lock's. shared() picks the installed inhibitor or a default on the system bus. inhibit() blocks
 * for the reply, takes the file descriptor out of it and wraps it in a DescriptorLock; each
 * failure on the way gives null.
 */
#include "Platform/Desktop/LogindInhibitor.h"

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcInhibitor, "tl.platform.desktop")

// A reply that does not come within this time is taken as "no logind": the caller is on the
// main thread.
constexpr int ReplyTimeoutMs = 2000;

class DescriptorLock : public InhibitorLock
{
public:
    // The descriptor keeps its own duplicate of the file logind handed out; the lock ends
    // when the last copy is closed.
    explicit DescriptorLock(QDBusUnixFileDescriptor descriptor) : m_descriptor(std::move(descriptor)) {}

private:
    QDBusUnixFileDescriptor m_descriptor;
};

// The one slot behind shared() and setShared(); null means the default. The installed object is
// not owned here.
LogindInhibitor *&installed()
{
    static LogindInhibitor *inhibitor = nullptr;
    return inhibitor;
}

} // namespace

InhibitorLock::~InhibitorLock() = default;

LogindInhibitor::~LogindInhibitor() = default;

LogindInhibitor &LogindInhibitor::shared()
{
    static DBusLogindInhibitor system;
    return installed() ? *installed() : system;
}

void LogindInhibitor::setShared(LogindInhibitor *inhibitor)
{
    installed() = inhibitor;
}

DBusLogindInhibitor::DBusLogindInhibitor(const QString &busAddress)
{
    // An empty m_connectionName stands for the system bus, both in inhibit() and in the
    // destructor.
    if (busAddress.isEmpty())
        return;
    // Numbers the names ("tl-logind-0", then "tl-logind-1"), since Qt would hand back an existing
    // connection for a name already in use.
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("tl-logind-%1").arg(counter.fetchAndAddRelaxed(1));
    QDBusConnection::connectToBus(busAddress, m_connectionName);
}

DBusLogindInhibitor::~DBusLogindInhibitor()
{
    // Only a connection made by the constructor is closed; the system bus connection is shared by
    // the whole process.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

std::unique_ptr<InhibitorLock> DBusLogindInhibitor::inhibit(const QString &what, const QString &who,
                                                            const QString &why)
{
    QDBusConnection bus = m_connectionName.isEmpty() ? QDBusConnection::systemBus()
                                                     : QDBusConnection(m_connectionName);
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << what << who << why << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, ReplyTimeoutMs);
    // The empty check must come before constFirst() below, which needs an element.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcInhibitor, "DBusLogindInhibitor::inhibit: %s", qPrintable(reply.errorMessage()));
        return nullptr;
    }
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    // A first argument of another type converts to a default descriptor, which is invalid and ends
    // here too.
    if (!descriptor.isValid()) {
        qCDebug(lcInhibitor, "DBusLogindInhibitor::inhibit: no file descriptor in the reply");
        return nullptr;
    }
    // The local copies and the reply go away on return, leaving the lock's copy to keep the
    // descriptor open.
    return std::make_unique<DescriptorLock>(descriptor);
}

} // namespace platform
