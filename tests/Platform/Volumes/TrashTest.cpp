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
    const QString first = home + QStringLiteral("/a/report 100%.txt");
    const QString second = home + QStringLiteral("/b/report 100%.txt");
    for (const QString &path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
    const QString info = Trash::homeTrashPath() + QStringLiteral("/info/")
                         + QFileInfo(trashedSecond).fileName() + QStringLiteral(".trashinfo");
    QFile record(info);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray text = record.readAll();
    QVERIFY(text.startsWith("[Trash Info]\n"));
    QVERIFY2(text.contains("\nPath=" + QUrl::toPercentEncoding(second, "/") + "\n"), text.constData());
    QVERIFY(text.contains("\nDeletionDate="));

    QVERIFY(Trash::moveToTrash(first).isNull());
}

void TrashTest::recognisesTrashPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inTrash");
    QTest::newRow("volume trash") << "/media/alice/Disk/.Trash-1000/files/x" << true;
    QTest::newRow("old volume trash") << "/Volumes/Disk/.Trashes/501/x" << true;
    QTest::newRow("home trash") << Trash::homeTrashPath() + QStringLiteral("/files/x") << true;
    QTest::newRow("lookalike") << Trash::homeTrashPath() + QStringLiteral("can/x") << false;
    QTest::newRow("ordinary") << "/home/alice/Pictures/x.jpg" << false;
}

void TrashTest::recognisesTrashPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, inTrash);
    QCOMPARE(Trash::containsPath(path), inTrash);
}
