/*
 * Drives a mount watcher from a temporary file in the kernel's mountinfo format, so mounts can
 * come and go without touching the system. The first test rewrites that table, calls
 * mountTableChanged() by hand and compares the collected notifications, in order, with the
 * expected ones. The second test checks the shared watcher, which reports that it is watching
 * where the one made on a file does not.
 */
#include "tests/Platform/Volumes/MountWatcherTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Volumes/MountWatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::MountWatcher;

namespace {

// Each call replaces the whole table, and a short write counts as failure. The file is closed, and
// so flushed, on return, before the watcher reads it.
bool writeTable(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

void MountWatcherTest::changesArePostedPerMount()
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("mountinfo"));
    QVERIFY(writeTable(table, "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                              "40 27 8:17 / /media/alice/My\\040Disk rw,nosuid - vfat /dev/sdb1 rw\n"
                              "41 27 0:50 / /mnt/nfs rw - nfs4 server.example.org:/export rw\n"));
    QObject observer;
    MountWatcher watcher(table);
    QVERIFY(!watcher.isWatching());
    QCOMPARE(watcher.volumes().size(), 3);
    QStringList posted;
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    for (const QString &name :
         {platform::VolumeDidMountNotification, platform::VolumeDidUnmountNotification}) {
        // An entry is the notification's name, a space and the mount path, so one list comparison
        // checks kind, place and order together.
        center->addObserver(&observer, name, &watcher, [&posted](const platform::Notification &notification) {
            posted.append(notification.name() + QLatin1Char(' ') +
                          notification.userInfo().value(MountWatcher::pathKey).toString());
        });
    }

    // The disk leaves, a stick and a memory file system arrive, and the network share is
    // mounted again at the same place (a new mount id).
    QVERIFY(writeTable(table, "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                              "52 27 0:51 / /mnt/nfs rw - nfs4 server.example.org:/export rw\n"
                              "53 27 8:33 / /run/media/alice/STICK rw - exfat /dev/sdc1 rw\n"
                              "54 27 0:60 / /run/user/1000/tmp rw - tmpfs tmpfs rw\n"));
    watcher.mountTableChanged();
    // Departures come before arrivals. The share's id went from 41 to 52, so its path appears in
    // both groups; the tmpfs mount is left out.
    QCOMPARE(posted, (QStringList{QStringLiteral("VolumeDidUnmount /media/alice/My Disk"),
                                  QStringLiteral("VolumeDidUnmount /mnt/nfs"),
                                  QStringLiteral("VolumeDidMount /mnt/nfs"),
                                  QStringLiteral("VolumeDidMount /run/media/alice/STICK")}));

    // Nothing changed, nothing posted; nor when the table cannot be read.
    posted.clear();
    watcher.mountTableChanged();
    QVERIFY(QFile::remove(table));
    watcher.mountTableChanged();
    QVERIFY(posted.isEmpty());
    // The last table that could be read had four lines. The tmpfs counts as a volume here although
    // its arrival was not posted.
    QCOMPARE(watcher.volumes().size(), 4);
}

void MountWatcherTest::watchesTheKernelsTable()
{
    MountWatcher *watcher = MountWatcher::sharedWatcher();
    QVERIFY(watcher);
    QCOMPARE(MountWatcher::sharedWatcher(), watcher);
    QVERIFY(watcher->isWatching());
    QVERIFY(!watcher->volumes().isEmpty());
}
