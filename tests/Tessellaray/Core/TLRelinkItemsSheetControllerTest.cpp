/*
 * Runs the relink sheet against an invented list of mounted volumes instead of the machine's own.
 * The volume source installed once in initTestCase() returns the shared `volumes` list, so a test
 * fills that list before it runs a sheet or posts a mount notification. Results are read back from
 * the sheet's rows, its list widget and the callback given to runForWindowController(). Sheets are
 * ended with ok() or cancel(), called directly with no sender.
 */
#include "tests/Tessellaray/Core/TLRelinkItemsSheetControllerTest.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLRelinkItemsSheetController.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Read afresh whenever the sheet asks for volumes; a change shows up only once something makes the
// sheet ask again.
QList<platform::Volume> volumes;

platform::Volume volume(int id, const QString &mountPoint, const QString &type)
{
    platform::Volume made;
    made.mountId = id;
    // Taken from the mount id, so mounts with different ids also count as different devices.
    made.device = quint64(id);
    made.mountPoint = mountPoint;
    made.fileSystemType = type;
    return made;
}

QStringList listed(const TLRelinkItemsSheetController &sheet)
{
    QStringList paths;
    for (const QVariantMap &row : sheet.rows())
        paths.append(row.value(QStringLiteral("volume")).toString());
    return paths;
}

// The sheet asks nothing of its window but to be shown on it.
std::unique_ptr<platform::WindowController> window()
{
    return std::make_unique<platform::WindowController>(new platform::Window);
}

} // namespace

void TLRelinkItemsSheetControllerTest::initTestCase()
{
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
    // The lambda returns the list as it is at the time of the call, so one installation serves all
    // tests here.
    TLRelinkItemsSheetController::setVolumeSource([] { return volumes; });
}

void TLRelinkItemsSheetControllerTest::listsDiskVolumesAndFollowsMounts()
{
    QTemporaryDir backups;
    QVERIFY(QDir(backups.path()).mkpath(QStringLiteral("Backups.backupdb")));
    // Only mounts 1 and 5 are expected back. Type alone cannot decide: 6 is ext4 like the root,
    // and 7 is vfat like the accepted disk, so their mount points must rule them out. Mount 4
    // holds the Backups.backupdb folder made above.
    volumes = {volume(1, QStringLiteral("/"), QStringLiteral("ext4")),
               volume(2, QStringLiteral("/proc"), QStringLiteral("proc")),
               volume(3, QStringLiteral("/dev/shm"), QStringLiteral("tmpfs")),
               volume(4, backups.path(), QStringLiteral("ext4")),
               volume(5, QStringLiteral("/run/media/alice/Disk"), QStringLiteral("vfat")),
               volume(6, QStringLiteral("/home/alice/.cache/mount"), QStringLiteral("ext4")),
               volume(7, QStringLiteral("/boot/efi"), QStringLiteral("vfat"))};
    const std::unique_ptr<platform::WindowController> browser = window();
    auto sheet = TLRelinkItemsSheetController::relinkItemsSheetController();
    sheet->runForWindowController(browser.get(), [](const QStringList &) {});
    QCOMPARE(listed(*sheet), QStringList({QStringLiteral("/"), QStringLiteral("/run/media/alice/Disk")}));
    QCOMPARE(sheet->tableView()->count(), 2);

    volumes.append(volume(8, QStringLiteral("/media/bob/Stick"), QStringLiteral("exfat")));
    // Appending to `volumes` tells the sheet nothing; the notification does. The rows are compared
    // right after it, with no event loop in between, so the sheet has to update during post().
    platform::NotificationCenter::defaultCenter()->post(
        platform::VolumeDidMountNotification, platform::MountWatcher::sharedWatcher(),
        {{platform::MountWatcher::pathKey, QStringLiteral("/media/bob/Stick")}});
    QCOMPARE(listed(*sheet).last(), QStringLiteral("/media/bob/Stick"));
    QCOMPARE(sheet->tableView()->count(), 3);
    sheet->cancel(nullptr);
    // After the sheet, mounts no longer reach it.
    volumes.removeLast();
    platform::NotificationCenter::defaultCenter()->post(
        platform::VolumeDidUnmountNotification, platform::MountWatcher::sharedWatcher(),
        {{platform::MountWatcher::pathKey, QStringLiteral("/media/bob/Stick")}});
    // A reload would find the stick gone and leave 2 rows, so 3 shows that the ended sheet did not
    // react.
    QCOMPARE(sheet->rows().size(), 3);
}

void TLRelinkItemsSheetControllerTest::okHandsOverTheChosenVolumesAndCancelNothing()
{
    volumes = {volume(1, QStringLiteral("/"), QStringLiteral("ext4")),
               volume(2, QStringLiteral("/media/alice/One"), QStringLiteral("ext4")),
               volume(3, QStringLiteral("/media/alice/Two"), QStringLiteral("ext4"))};
    const std::unique_ptr<platform::WindowController> browser = window();
    QList<QStringList> calls;
    // Returns the sheet so that the caller keeps it alive; `calls` gathers the choices of all the
    // sheets run here.
    const auto run = [&] {
        auto sheet = TLRelinkItemsSheetController::relinkItemsSheetController();
        sheet->runForWindowController(browser.get(), [&](const QStringList &chosen) { calls.append(chosen); });
        return sheet;
    };

    auto sheet = run();
    QSignalSpy ended(sheet.get(), &TLRelinkItemsSheetController::ended);
    // Selected bottom row first, yet the paths are expected in row order: "/" before
    // "/media/alice/Two".
    sheet->tableView()->item(2)->setSelected(true);
    sheet->tableView()->item(0)->setSelected(true);
    sheet->ok(nullptr);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(calls, QList<QStringList>({{QStringLiteral("/"), QStringLiteral("/media/alice/Two")}}));

    // OK with nothing selected still calls back, with an empty list. Cancel makes no call, so the
    // count stays at 2.
    run()->ok(nullptr);
    QCOMPARE(calls.last(), QStringList());
    run()->cancel(nullptr);
    QCOMPARE(calls.size(), 2);
}
