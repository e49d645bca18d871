/*
 * Trashes and restores real files under the home directory, then checks path recognition against a
 * table of strings. The first two tests take the path returned by Trash::moveToTrash() and derive
 * from it the matching record, which lies in the trash's info folder under the item's name plus
 * ".trashinfo". An item and its record belong together: putting back removes both from the trash,
 * and a refusal leaves both there.
 */
#include "tests/Platform/Volumes/TrashTest.h"

#include "Platform/Volumes/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QTest>

using platform::Trash;

void TrashTest::movesItemsIntoTheHomeTrash()
{
    // The test environment points XDG_DATA_HOME into a fresh home on the same volume.
    const QString home = QDir::homePath();
    QVERIFY(Trash::homeTrashPath().startsWith(home));
    QDir(home).mkpath(QStringLiteral("a"));
    QDir(home).mkpath(QStringLiteral("b"));
    // The same name in two folders forces two different names in the trash. The space and the
    // percent sign test the escaping in the record.
    const QString first = home + QStringLiteral("/a/report 100%.txt");
    const QString second = home + QStringLiteral("/b/report 100%.txt");
    for (const QString &path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file holds its own path, so the content read back later tells which of the two was
        // trashed under that name.
        file.write(path.toUtf8());
    }

    const QString trashedFirst = Trash::moveToTrash(first);
    const QString trashedSecond = Trash::moveToTrash(second);
    QVERIFY(!trashedFirst.isEmpty());
    QVERIFY(!trashedSecond.isEmpty());
    QVERIFY(trashedFirst != trashedSecond);
    QVERIFY(!QFile::exists(first));
    QVERIFY(Trash::containsPath(trashedSecond));

    QFile moved(trashedSecond);
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), second.toUtf8());
    // The record follows the name the item has in the trash, which may differ from its old name
    // after a clash.
    const QString info = Trash::homeTrashPath() + QStringLiteral("/info/")
                         + QFileInfo(trashedSecond).fileName() + QStringLiteral(".trashinfo");
    QFile record(info);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray text = record.readAll();
    QVERIFY(text.startsWith("[Trash Info]\n"));
    // Slashes are exempt from encoding, so the path ends in "/b/report%20100%25.txt". The newlines
    // on both sides make sure the whole line matches.
    QVERIFY2(text.contains("\nPath=" + QUrl::toPercentEncoding(second, "/") + "\n"), text.constData());
    QVERIFY(text.contains("\nDeletionDate="));

    // The file was already moved away, so there is nothing to trash; failure is reported as a null
    // string.
    QVERIFY(Trash::moveToTrash(first).isNull());
}

void TrashTest::putsItemsBackWithoutReplacing()
{
    const QString home = QDir::homePath();
    QVERIFY(QDir(home).mkpath(QStringLiteral("back/gone")));
    const auto make = [](const QString &path, const QByteArray &data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    const QString kept = home + QStringLiteral("/back/kept.jpg");
    const QString taken = home + QStringLiteral("/back/taken.jpg");
    const QString lost = home + QStringLiteral("/back/gone/lost.jpg");
    QVERIFY(make(kept, "kept") && make(taken, "taken") && make(lost, "lost"));
    const QString trashedKept = Trash::moveToTrash(kept);
    const QString trashedTaken = Trash::moveToTrash(taken);
    const QString trashedLost = Trash::moveToTrash(lost);
    const auto record = [](const QString &trashed) {
        return Trash::homeTrashPath() + QStringLiteral("/info/") + QFileInfo(trashed).fileName()
               + QStringLiteral(".trashinfo");
    };

    QVERIFY(Trash::putBack(trashedKept, kept));
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(trashedKept));
    // The record has to go with the item, or it would describe something no longer in the trash.
    QVERIFY(!QFile::exists(record(trashedKept)));

    // Something new at the old place, or the old folder gone: the item stays in the trash.
    QVERIFY(make(taken, "new"));
    QVERIFY(!Trash::putBack(trashedTaken, taken));
    // Reading the content back shows that the refused call did not overwrite the new file with the
    // trashed one.
    QFile now(taken);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll(), QByteArray("new"));
    QVERIFY(QFile::exists(trashedTaken) && QFile::exists(record(trashedTaken)));
    QVERIFY(QDir(home + QStringLiteral("/back/gone")).removeRecursively());
    QVERIFY(!Trash::putBack(trashedLost, lost));
    QVERIFY(QFile::exists(trashedLost) && QFile::exists(record(trashedLost)));

    // Only items in a trash are put back.
    QVERIFY(!Trash::putBack(kept, home + QStringLiteral("/back/again.jpg")));
    QVERIFY(QFile::exists(kept));
}

void TrashTest::recognisesTrashPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inTrash");
    QTest::newRow("volume trash") << "/media/alice/Disk/.Trash-1000/files/x" << true;
    QTest::newRow("old volume trash") << "/Volumes/Disk/.Trashes/501/x" << true;
    QTest::newRow("home trash") << Trash::homeTrashPath() + QStringLiteral("/files/x") << true;
    // There is no slash before "can", so the home trash path is a mere string prefix here. A match
    // must end at a path boundary.
    QTest::newRow("lookalike") << Trash::homeTrashPath() + QStringLiteral("can/x") << false;
    QTest::newRow("ordinary") << "/home/alice/Pictures/x.jpg" << false;
}

void TrashTest::recognisesTrashPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, inTrash);
    QCOMPARE(Trash::containsPath(path), inTrash);
}
