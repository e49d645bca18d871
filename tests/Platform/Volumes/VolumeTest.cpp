/*
 * Tests the parsing of mount tables and what is derived from a volume's fields, such as its host
 * and whether it is a network or pseudo file system. Those tests work on literal text or
 * hand-filled Volume values and need no real mounts, while findsTheVolumeOfAPath() asks the
 * running system and compares the answer with stat(). The last test puts Volumes::Snapshot objects
 * in place of the system's table and checks that they nest, end with their scope and hold only for
 * the thread that made them.
 */
#include "tests/Platform/Volumes/VolumeTest.h"

#include "Platform/Volumes/Volume.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using platform::Volume;
using platform::Volumes;

void VolumeTest::parsesMountInfo()
{
    // Three of the five lines are kept. The one without fields and the one whose device is "x:y"
    // instead of two numbers are dropped, and the line after the garbage is still read.
    const QByteArray text =
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "40 27 8:17 / /media/alice/My\\040Disk rw,nosuid - vfat /dev/sdb1 rw\n"
        "garbage line\n"
        "41 27 0:50 / /mnt/nfs rw - nfs4 server.example.org:/export rw\n"
        "42 27 x:y / /bad rw - ext4 /dev/sdc rw\n";
    const QList<Volume> volumes = Volumes::parseMountInfo(text);
    QCOMPARE(volumes.size(), 3);
    QCOMPARE(volumes.at(0).mountPoint, QStringLiteral("/"));
    // makedev() packs 254:0 into the form that st_dev has, which lets findsTheVolumeOfAPath()
    // compare the same field with a stat() result.
    QCOMPARE(volumes.at(0).device, quint64(makedev(254, 0)));
    QCOMPARE(volumes.at(0).fileSystemType, QStringLiteral("ext4"));
    // The table writes a space as octal 040, which is 32; the name is then the last component of
    // the decoded path.
    QCOMPARE(volumes.at(1).mountPoint, QStringLiteral("/media/alice/My Disk"));
    QCOMPARE(volumes.at(1).name(), QStringLiteral("My Disk"));
    QCOMPARE(volumes.at(1).source, QStringLiteral("/dev/sdb1"));
    QCOMPARE(volumes.at(2).host(), QStringLiteral("server.example.org"));
    // The root directory has no last component to serve as a name, and a local disk has no host.
    // Both give null strings.
    QVERIFY(volumes.at(0).name().isNull());
    QVERIFY(volumes.at(0).host().isNull());
    // Only difference and sign are checked, so the test does not depend on how the numbers are
    // made.
    QVERIFY(volumes.at(1).number() != volumes.at(2).number());
    QVERIFY(volumes.at(1).number() > 0);
}

void VolumeTest::networkHosts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("host");
    QTest::newRow("nfs") << "nfs" << "nas:/volume1/photos" << "nas";
    // The brackets separate the address's own colons from the one before the path. Cutting at the
    // first colon would give "[fe80", and the brackets are not part of the host.
    QTest::newRow("nfs ipv6") << "nfs4" << "[fe80::1]:/export" << "fe80::1";
    QTest::newRow("cifs") << "cifs" << "//fileserver/share" << "fileserver";
    QTest::newRow("cifs without share") << "cifs" << "//fileserver" << "fileserver";
    QTest::newRow("sshfs with user") << "fuse.sshfs" << "alice@box.local:/home/alice" << "box.local";
    QTest::newRow("sshfs home") << "fuse.sshfs" << "alice@box:" << "box";
    QTest::newRow("local disk") << "ext4" << "/dev/sda1" << QString();
    // The source has the same shape as an NFS one, so the file system type has to decide.
    QTest::newRow("tmpfs named like a host") << "tmpfs" << "host:/x" << QString();
}

void VolumeTest::networkHosts()
{
    QFETCH(QString, type);
    QFETCH(QString, source);
    QFETCH(QString, host);
    Volume volume;
    volume.mountId = 5;
    volume.mountPoint = QStringLiteral("/mnt/x");
    volume.fileSystemType = type;
    volume.source = source;
    QCOMPARE(volume.host(), host);
    // Local rows expect a default QString, which is null, so the expected network flag follows
    // from the host column.
    QCOMPARE(volume.isNetwork(), !host.isNull());
}

void VolumeTest::pseudoFileSystems_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<bool>("pseudo");
    QTest::newRow("proc") << "proc" << "/proc" << true;
    // Nothing about /srv/cg suggests a system mount; the type alone settles it.
    QTest::newRow("cgroup anywhere") << "cgroup2" << "/srv/cg" << true;
    QTest::newRow("tmpfs under /run") << "tmpfs" << "/run/user/1000" << true;
    QTest::newRow("tmpfs anywhere") << "tmpfs" << "/tmp" << true;
    QTest::newRow("document portal") << "fuse.portal" << "/run/user/1000/doc" << true;
    QTest::newRow("devpts") << "devpts" << "/dev/pts" << true;
    QTest::newRow("disk") << "ext4" << "/" << false;
    QTest::newRow("runner is not /run") << "ext4" << "/runner" << false;
    // Where desktops mount removable disks.
    QTest::newRow("disk under /run/media") << "vfat" << "/run/media/ann/CAMERA" << false;
    QTest::newRow("disk under /media") << "exfat" << "/media/ann/Backup" << false;
    // This lies in the same directory as the document portal above and is also a fuse type, so
    // neither the place nor the "fuse." prefix is enough to call a mount pseudo.
    QTest::newRow("network disk under /run") << "fuse.sshfs" << "/run/user/1000/server" << false;
}

void VolumeTest::pseudoFileSystems()
{
    QFETCH(QString, type);
    QFETCH(QString, mountPoint);
    QFETCH(bool, pseudo);
    Volume volume;
    volume.mountId = 3;
    volume.fileSystemType = type;
    volume.mountPoint = mountPoint;
    QCOMPARE(volume.isPseudo(), pseudo);
}

void VolumeTest::findsTheVolumeOfAPath()
{
    QTemporaryDir folder;
    struct stat buffer = {};
    // stat() gives the expected device independently of the mount table.
    QCOMPARE(::stat(QFile::encodeName(folder.path()).constData(), &buffer), 0);
    const Volume volume = Volumes::volumeForPath(folder.path());
    QVERIFY(volume.isValid());
    QCOMPARE(volume.device, quint64(buffer.st_dev));
    QVERIFY(folder.path().startsWith(volume.mountPoint));
    // A path that does not exist yet belongs to the volume it would be made on.
    QCOMPARE(Volumes::volumeForPath(folder.filePath(QStringLiteral("later/file"))).mountId, volume.mountId);
    QCOMPARE(Volumes::volumeForPath(QStringLiteral("/proc/self")).fileSystemType, QStringLiteral("proc"));
    // An empty path belongs to no volume, not even the root's.
    QVERIFY(!Volumes::volumeForPath(QString()).isValid());
}

void VolumeTest::snapshotsAnswerForTheirThread()
{
    const QList<Volume> withServer =
        Volumes::parseMountInfo("27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                "41 27 0:50 / /mnt/tl-nfs rw - nfs4 server.example.org:/e rw\n");
    // Keeps just the root line, so with this list the picture's path falls back to "/".
    const QList<Volume> rootOnly = withServer.mid(0, 1);
    const QString file = QStringLiteral("/mnt/tl-nfs/album/picture.jpg");
    // Both lambdas ask again on every call, so their answers follow whichever snapshot is in force
    // at that moment.
    const auto hostOfFile = [&file] { return Volumes::volumeForPath(file).host(); };
    const auto serverMounted = [] {
        const QList<Volume> volumes = Volumes::mounted();
        return std::any_of(volumes.cbegin(), volumes.cend(), [](const Volume &volume) {
            return volume.source == QLatin1String("server.example.org:/e");
        });
    };
    // The starting point: without a snapshot the server is not mounted, so finding it later can
    // only be the snapshot's doing.
    QVERIFY(!serverMounted());
    {
        const Volumes::Snapshot outer(withServer);
        QCOMPARE(hostOfFile(), QStringLiteral("server.example.org"));
        {
            const Volumes::Snapshot inner(rootOnly);
            QCOMPARE(Volumes::volumeForPath(file).mountPoint, QStringLiteral("/"));
            QVERIFY(!serverMounted());
        }
        // The outer one answers again once the inner one is gone.
        QCOMPARE(hostOfFile(), QStringLiteral("server.example.org"));
        QCOMPARE(Volumes::volumeWithMountPoint(QStringLiteral("/mnt/tl-nfs")).mountId, 41);
        // Other threads read the system's table.
        bool seenElsewhere = true;
        // The flag starts as true, so the check passes only if the thread has run and written
        // false. join() makes that write visible before it is read.
        std::thread other([&] { seenElsewhere = serverMounted(); });
        other.join();
        QVERIFY(!seenElsewhere);
    }
    // With both snapshots gone, this thread is back to the system's table, just as at the start.
    QVERIFY(!serverMounted());
    QVERIFY(hostOfFile().isNull());
}
