/*
 * Tests holding off the screen saver through the ScreenSaver service and, when that is missing,
 * through the desktop portal. FakeDesktop puts the chosen fakes on a private bus and answers from
 * its own thread, while each test drives an inhibitor made by createForSession(). The fakes record
 * their calls under a mutex, and the tests read those records through locked accessors. A release
 * may arrive after uninhibit() has returned, so such checks retry until the record matches.
 */
#include "tests/Platform/Desktop/ScreenSaverInhibitorTest.h"

#include "Platform/Desktop/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// The number is the count of Inhibit calls so far, so the first request is ".../test/1".
const QString RequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1");
// Must be at least the number of portal inhibits one test makes, or a Close for a later request
// would find no object.
constexpr int RequestCount = 3;

// The arguments of one recorded Inhibit call.
struct PortalInhibit
{
    QString window;
    uint flags = 0;
    QVariantMap options;
};

// Stands in for the desktop portal's Inhibit interface: every call gets the next of the
// request objects registered beside it, or no answer at all.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    QMutex mutex;
    QList<PortalInhibit> inhibits;
    // When false, calls are recorded but get no reply. Set it with the mutex held, since the slot
    // reads it in the service's thread.
    bool answers = true;

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        QMutexLocker locker(&mutex);
        // Appended before the answer is decided, so an unanswered call counts too, and size()
        // below already includes this one.
        inhibits.append({window, flags, options});
        // Tells Qt D-Bus not to send the return value. No reply is sent later either, so the
        // caller waits until its own timeout.
        if (!answers)
            setDelayedReply(true);
        return QDBusObjectPath(RequestPath.arg(inhibits.size()));
    }
};

// The portal's request objects, one object registered at each of their paths; remembers which
// were closed.
class FakeRequests : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    QMutex mutex;
    QStringList closed;

    QStringList closedPaths()
    {
        QMutexLocker locker(&mutex);
        return closed;
    }

public Q_SLOTS:
    void Close()
    {
        QMutexLocker locker(&mutex);
        // One object serves every request path, so the path in the message is what tells which
        // request was closed.
        closed.append(message().path());
    }
};

// Stands in for the screen-saver service: hands out numbered cookies and remembers which ones come
// back.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QMutex mutex;
    QStringList reasons;
    QList<uint> released;

    QList<uint> releasedCookies()
    {
        QMutexLocker locker(&mutex);
        return released;
    }

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &reason)
    {
        QMutexLocker locker(&mutex);
        reasons.append(reason);
        // The first cookie is 41, the second 42: values a caller could hardly arrive at by
        // counting its own requests.
        return 40 + uint(reasons.size());
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker locker(&mutex);
        released.append(cookie);
    }
};

// The desktop's services on the private bus, answering from a thread of their own while the
// test's thread waits for replies. Gone again, and their thread ended, when destroyed.
class FakeDesktop
{
public:
    // Bit values, so a test can ask for both with "|".
    enum Service { Portal = 1, ScreenSaver = 2 };

    // All three fakes are created and moved to the thread whatever is asked for; the services mask
    // decides which of them appear on the bus. A constructor cannot fail a test, so the outcome is
    // kept for serving(), which tests check first.
    FakeDesktop(const QString &address, int services)
        : m_connection(QDBusConnection::connectToBus(address, QStringLiteral("fake-desktop")))
    {
        for (QObject *object : {static_cast<QObject *>(portal), static_cast<QObject *>(requests),
                                static_cast<QObject *>(screenSaver)})
            object->moveToThread(&m_thread);
        m_thread.start();
        // Each later step runs only if the ones before it succeeded.
        bool ok = m_connection.isConnected();
        if (services & Portal) {
            ok = ok && m_connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                                   QDBusConnection::ExportAllSlots);
            for (int index = 1; index <= RequestCount; ++index)
                ok = ok && m_connection.registerObject(RequestPath.arg(index), requests,
                                                       QDBusConnection::ExportAllSlots);
            // The name comes last, so a caller that can see the portal also finds its request
            // objects.
            ok = ok && m_connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        }
        if (services & ScreenSaver) {
            ok = ok &&
                 m_connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver,
                                             QDBusConnection::ExportAllSlots) &&
                 m_connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        }
        m_serving = ok;
    }

    // The order matters: leave the bus so no new calls come in, delete the fakes in their own
    // thread while its event loop still runs, then end the thread. A QThread must not be destroyed
    // while running.
    ~FakeDesktop()
    {
        m_connection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_connection.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        for (QObject *object : {static_cast<QObject *>(portal), static_cast<QObject *>(requests),
                                static_cast<QObject *>(screenSaver)})
            QMetaObject::invokeMethod(
                object, [object] { delete object; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Not copyable: it owns the fakes and a running thread.
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    bool serving() const { return m_serving; }

    // Returns a copy made under the lock, so the test can inspect it while the fake goes on
    // recording.
    QList<PortalInhibit> portalInhibits()
    {
        QMutexLocker locker(&portal->mutex);
        return portal->inhibits;
    }

    // Created here but deleted in the destructor through their own thread, which is why these are
    // plain pointers.
    FakePortal *const portal = new FakePortal;
    FakeRequests *const requests = new FakeRequests;
    FakeScreenSaver *const screenSaver = new FakeScreenSaver;

private:
    QThread m_thread;
    QDBusConnection m_connection;
    bool m_serving = false;
};

} // namespace

void ScreenSaverInhibitorTest::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    // Skips the whole class, as every test here needs the bus.
    if (!m_bus->start())
        QSKIP("dbus-daemon is not installed");
    m_address = m_bus->address();
}

void ScreenSaverInhibitorTest::cleanupTestCase()
{
    m_bus.reset();
}

// With only a portal on the bus, two inhibits must give two distinct cookies, each tied to its own
// request object.
void ScreenSaverInhibitorTest::portalHoldsOffWithoutTheService()
{
    FakeDesktop desktop(m_address, FakeDesktop::Portal);
    QVERIFY(desktop.serving());
    const std::unique_ptr<platform::ScreenSaverInhibitor> inhibitor =
        platform::ScreenSaverInhibitor::createForSession(m_address);

    const std::optional<quint32> first = inhibitor->inhibit(QStringLiteral("Slideshow"));
    const std::optional<quint32> second = inhibitor->inhibit(QStringLiteral("Movie"));
    QVERIFY(first && second);
    QVERIFY(*first != *second);
    const QList<PortalInhibit> inhibits = desktop.portalInhibits();
    QCOMPARE(inhibits.size(), 2);
    for (const PortalInhibit &inhibit : inhibits) {
        QCOMPARE(inhibit.window, QString());
        QCOMPARE(inhibit.flags, 8u);
    }
    QCOMPARE(inhibits[0].options.value(QStringLiteral("reason")).toString(), QStringLiteral("Slideshow"));
    QCOMPARE(inhibits[1].options.value(QStringLiteral("reason")).toString(), QStringLiteral("Movie"));

    // Each release closes its own request, once; an unknown cookie closes none.
    inhibitor->uninhibit(*second);
    // The second is released first, so closing requests merely in the order they were made would
    // fail here.
    QTRY_COMPARE(desktop.requests->closedPaths(), QStringList{RequestPath.arg(2)});
    inhibitor->uninhibit(*second);
    // Neither cookie: with 1 and 2, for example, this would be 103.
    inhibitor->uninhibit(*second + *first + 100);
    inhibitor->uninhibit(*first);
    // The first request is released last on purpose. Had the repeated or the unknown cookie closed
    // anything, an extra path would stand in this list.
    QTRY_COMPARE(desktop.requests->closedPaths(), (QStringList{RequestPath.arg(2), RequestPath.arg(1)}));
}

// With both on the bus the ScreenSaver service is used and the portal sees neither an inhibit nor
// a close.
void ScreenSaverInhibitorTest::portalLeftAloneWhenTheServiceAnswers()
{
    FakeDesktop desktop(m_address, FakeDesktop::Portal | FakeDesktop::ScreenSaver);
    QVERIFY(desktop.serving());
    const std::unique_ptr<platform::ScreenSaverInhibitor> inhibitor =
        platform::ScreenSaverInhibitor::createForSession(m_address);

    const std::optional<quint32> cookie = inhibitor->inhibit(QStringLiteral("Slideshow"));
    QVERIFY(cookie);
    inhibitor->uninhibit(*cookie);
    // The service's own cookie comes back to it.
    QTRY_COMPARE(desktop.screenSaver->releasedCookies(), QList<uint>{41});
    QCOMPARE(desktop.portalInhibits().size(), 0);
    QCOMPARE(desktop.requests->closedPaths(), QStringList());
}

void ScreenSaverInhibitorTest::missingPortalLeavesTheServiceErrorLogged()
{
    // A bus with neither the screen-saver service nor a portal on it.
    const std::unique_ptr<platform::ScreenSaverInhibitor> inhibitor =
        platform::ScreenSaverInhibitor::createForSession(m_address);
    // Must be set before the call. The test fails if the message does not appear, so this also
    // checks that the log names the ScreenSaver service and not the portal that was tried after
    // it.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral(
                             "^The screen saver could not be held off: .*org\\.freedesktop\\.ScreenSaver")));
    QVERIFY(!inhibitor->inhibit(QStringLiteral("Slideshow")));
}

// An unanswered call costs the caller a full timeout, so the inhibitor has to remember the failure
// and refuse at once the next time.
void ScreenSaverInhibitorTest::unansweredPortalIsNotAskedAgain()
{
    FakeDesktop desktop(m_address, FakeDesktop::Portal);
    QVERIFY(desktop.serving());
    {
        QMutexLocker locker(&desktop.portal->mutex);
        desktop.portal->answers = false;
    }
    const std::unique_ptr<platform::ScreenSaverInhibitor> inhibitor =
        platform::ScreenSaverInhibitor::createForSession(m_address);

    // Shows ask at every tick: only the first waits for the portal.
    QVERIFY(!inhibitor->inhibit(QStringLiteral("Slideshow")));
    QVERIFY(!inhibitor->inhibit(QStringLiteral("Slideshow")));
    // Two inhibits but one recorded call: the second was refused without asking the portal.
    QCOMPARE(desktop.portalInhibits().size(), 1);
}

#include "ScreenSaverInhibitorTest.moc"
