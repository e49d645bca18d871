/*
 * Tests revealing a file in the desktop's file manager, over D-Bus and through the fallback that
 * opens the containing folder. A private bus started once per class carries a fake file manager,
 * while a URL handler catches what would otherwise open on the real desktop. The shared
 * FileManager points at a local object during a test, so it is set back to null before that object
 * goes away.
 */
#include "tests/Platform/Desktop/FileManagerTest.h"

#include "Platform/Desktop/FileManager.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace {

// Stands in for the desktop's file manager on a private bus and remembers what it was asked.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Guards the two fields below: the slot writes them in the service's thread and the test reads
    // them from its own.
    QMutex mutex;
    QStringList uris;
    QString startupId;

public Q_SLOTS:
    void ShowItems(const QStringList &shown, const QString &startup)
    {
        QMutexLocker locker(&mutex);
        uris = shown;
        startupId = startup;
    }
};

// Catches what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

void FileManagerTest::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    // Skipping in initTestCase skips the test functions of the whole class, since they need the
    // bus address.
    if (!m_bus->start())
        QSKIP("dbus-daemon is not installed");
    m_address = m_bus->address();
}

void FileManagerTest::cleanupTestCase()
{
    platform::FileManager::setShared(nullptr);
    m_bus.reset();
}

// The fake lives in a second thread so that its slot can run while the test's thread is still
// inside revealFile(). Results are copied out and everything is taken down before the first check,
// because a failing QVERIFY or QCOMPARE returns at once and would leave the thread running.
void FileManagerTest::showItemsAsksTheFileManager()
{
    QThread thread;
    auto *service = new FakeFileManager;
    service->moveToThread(&thread);
    thread.start();
    QDBusConnection connection = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-filemanager"));
    // The object is registered before the name, so a caller that finds the name also finds the
    // object behind it.
    const bool serving = connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                   QDBusConnection::ExportAllSlots) &&
                         connection.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    bool revealed = false;
    UrlCatcher catcher;
    if (serving) {
        platform::DBusFileManager fileManager(m_address);
        platform::FileManager::setShared(&fileManager);
        // Qt calls the handler's slot by name, so "open" must match UrlCatcher's slot.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // A name that needs escaping in a URI.
        revealed = platform::FileManager::revealFile(QStringLiteral("/tmp/a folder/Ünï #1.jpg"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        platform::FileManager::setShared(nullptr);
    }
    QStringList uris;
    QString startupId;
    {
        QMutexLocker locker(&service->mutex);
        uris = service->uris;
        startupId = service->startupId;
    }

    // The service goes away in its own thread, before any check can return early.
    connection.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    connection.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-filemanager"));
    // Deletes the object in the thread it belongs to and waits for that. It must come before
    // quit(), because the queued call needs the thread's event loop.
    QMetaObject::invokeMethod(
        service, [service] { delete service; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    QVERIFY(serving);
    QVERIFY(revealed);
    // Nothing reached the URL handler, so the D-Bus call did the work and not the folder fallback.
    QVERIFY(catcher.opened.isEmpty());
    QCOMPARE(uris.size(), 1);
    // The "#" must be escaped too: left bare it would start a URL fragment, and the local path
    // would end after "Ünï ".
    QCOMPARE(QUrl(uris.first()).toLocalFile(), QStringLiteral("/tmp/a folder/Ünï #1.jpg"));
    QVERIFY(uris.first().startsWith(QStringLiteral("file:///tmp/a%20folder/")));
    QCOMPARE(startupId, QString());
}

// With no file manager answering, revealFile() still succeeds by opening the folder that holds the
// file. The picture itself is not created by the test, only its folder.
void FileManagerTest::revealFallsBackToTheFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("picture.png"));

    // A bus without a file manager on it, and no bus at all.
    for (const QString &address : {m_address, QStringLiteral("unix:path=/nonexistent/bus")}) {
        platform::DBusFileManager fileManager(address);
        // The direct call reports the failure that revealFile() below has to turn into the
        // fallback.
        QVERIFY(!fileManager.showItems({file}));
        platform::FileManager::setShared(&fileManager);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QVERIFY(platform::FileManager::revealFile(file));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        platform::FileManager::setShared(nullptr);
        // One URL, naming the folder and not the file. The catcher is new in each pass, so passes
        // cannot mix.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    }
    // An empty path has no folder to fall back to and is refused.
    QVERIFY(!platform::FileManager::revealFile(QString()));
}

#include "FileManagerTest.moc"
