/*
 * Tests that an inhibitor lock is held from the moment it is taken until it is dropped, and that
 * no lock comes back without logind. The fake service hands out one end of a pipe as the lock, so
 * the test can watch the other end to learn whether any copy is still open. The fake answers from
 * its own thread on a private bus; a mutex guards what it shares with the test.
 */
#include "tests/Platform/Desktop/LogindInhibitorTest.h"

#include "Platform/Desktop/LogindInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Stands in for logind on a private bus: hands out the write end of a pipe for every lock
// and keeps the read end, which sees end-of-file once the lock's last copy is closed.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QMutex mutex;
    QStringList arguments;
    // Stays -1 until a pipe has been made, which the test checks before polling. The test closes
    // it.
    int readEnd = -1;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        // O_CLOEXEC keeps both ends out of programs started later; an inherited write end would
        // hold the pipe open after the lock is gone.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return {};
        // QDBusUnixFileDescriptor duplicates the descriptor, so the original is closed at once.
        // Otherwise the fake's own copy would prevent end-of-file.
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        QMutexLocker locker(&mutex);
        arguments = {what, who, why, mode};
        readEnd = ends[0];
        return handed;
    }
};

// 1 while the lock's pipe is open, 0 once every copy of its write end is closed.
int pipeStillOpen(int readEnd)
{
    // Nothing is ever written to the pipe, so poll() wakes only when the last write end closes.
    // Waiting up to 2 seconds gives copies held in other threads time to go; a timeout counts as
    // still open.
    pollfd entry{readEnd, POLLIN, 0};
    if (::poll(&entry, 1, 2000) <= 0)
        return 1;
    char byte;
    // Reading 0 bytes is end-of-file.
    return ::read(readEnd, &byte, 1) == 0 ? 0 : 1;
}

} // namespace

void LogindInhibitorTest::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->start())
        QSKIP("dbus-daemon is not installed");
    m_address = m_bus->address();
}

void LogindInhibitorTest::cleanupTestCase()
{
    m_bus.reset();
}

void LogindInhibitorTest::lockHeldUntilDropped()
{
    QThread thread;
    FakeLogind logind;
    // The slot must be able to run while the test's thread waits in inhibit().
    logind.moveToThread(&thread);
    thread.start();
    QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-logind"));
    QVERIFY(service.isConnected());
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

    {
        platform::DBusLogindInhibitor inhibitor(m_address);
        std::unique_ptr<platform::InhibitorLock> lock =
            inhibitor.inhibit(QStringLiteral("sleep:idle"), QStringLiteral("Tessellaray"), QStringLiteral("Exporting"));
        QVERIFY(lock);
        int readEnd = -1;
        {
            QMutexLocker locker(&logind.mutex);
            // The caller gives three arguments; the fourth, "block", is added by the inhibitor.
            QCOMPARE(logind.arguments, (QStringList{QStringLiteral("sleep:idle"), QStringLiteral("Tessellaray"),
                                                    QStringLiteral("Exporting"), QStringLiteral("block")}));
            readEnd = logind.readEnd;
        }
        QVERIFY(readEnd >= 0);
        pollfd entry{readEnd, POLLIN, 0};
        // A zero timeout only looks: no event means no hang-up, so the lock still holds its write
        // end.
        QCOMPARE(::poll(&entry, 1, 0), 0);
        // Dropping the lock is the whole release; there is no call to logind that gives it back.
        lock.reset();
        QCOMPARE(pipeStillOpen(readEnd), 0);
        ::close(readEnd);
    }

    // The service leaves the bus before its thread stops, so no call is accepted that nobody would
    // answer.
    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    thread.quit();
    thread.wait();
    logind.moveToThread(QThread::currentThread());
}

// In both cases the result is a null lock rather than one that holds nothing.
void LogindInhibitorTest::noLockWithoutLogind()
{
    // A bus without logind on it, and no bus at all.
    platform::DBusLogindInhibitor withoutLogind(m_address);
    QVERIFY(!withoutLogind.inhibit(QStringLiteral("sleep"), QStringLiteral("Tessellaray"), QStringLiteral("Export")));
    platform::DBusLogindInhibitor withoutBus(QStringLiteral("unix:path=/nonexistent/bus"));
    QVERIFY(!withoutBus.inhibit(QStringLiteral("sleep"), QStringLiteral("Tessellaray"), QStringLiteral("Export")));
}

#include "LogindInhibitorTest.moc"
