/*
 * Checks how old alias records are read and turned into file bookmarks. AliasRecordWriter builds
 * the records byte for byte, so no sample files are needed. The table test reads the recorded path
 * alone; the other test goes on to bookmarks of real files in a temporary folder.
 */
#include "tests/Platform/Bookmarks/AliasRecordTest.h"

#include "Platform/Bookmarks/AliasRecord.h"
#include "Platform/Bookmarks/FileBookmark.h"
#include "tests/Support/AliasRecordWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::AliasRecord;
using platform::FileBookmark;

void AliasRecordTest::recordedPaths_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("path"); // empty: no alias

    AliasRecordWriter boot;
    boot.posixPath = QStringLiteral("/Users/ann/Pictures/a.jpg");
    boot.mountPoint = QStringLiteral("/");
    QTest::newRow("posix path on the boot volume") << boot.bytes() << QStringLiteral("/Users/ann/Pictures/a.jpg");
    AliasRecordWriter external;
    external.posixPath = QStringLiteral("/Shoot/b.jpg");
    external.mountPoint = QStringLiteral("/Volumes/Photos");
    QTest::newRow("posix path on another volume") << external.bytes() << QStringLiteral("/Volumes/Photos/Shoot/b.jpg");
    AliasRecordWriter colon;
    // The volume name in front is dropped. Colons separate folders here, so a slash inside a name
    // stands for a colon: "1/2 day.jpg" becomes "1:2 day.jpg".
    colon.colonPath = QStringLiteral("Macintosh HD:Pictures:1/2 day.jpg");
    QTest::newRow("colon path only") << colon.bytes() << QStringLiteral("/Pictures/1:2 day.jpg");
    AliasRecordWriter nothing;
    QTest::newRow("no path") << nothing.bytes() << QString();

    // A copy of the accepted boot record with one byte changed, so a refusal can only come from
    // that byte.
    QByteArray version9 = boot.bytes();
    version9[7] = 9;
    QTest::newRow("other version") << version9 << QString();
    QTest::newRow("cut head") << boot.bytes().left(100) << QString();
    // A part that claims more bytes than the record holds.
    QByteArray overlong = boot.bytes();
    overlong[152] = char(0x7F);
    QTest::newRow("part past the end") << overlong << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void AliasRecordTest::recordedPaths()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, path);
    const std::optional<AliasRecord> alias = AliasRecord::fromData(data);
    QCOMPARE(alias.has_value(), !path.isEmpty());
    // A refused record has no value to read; the comparison above has already settled that this
    // was expected.
    if (alias)
        QCOMPARE(alias->recordedPath(), path);
}

void AliasRecordTest::bookmarksFindTheTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("moved/catalogs")) && QDir(root).mkpath(QStringLiteral("moved/shoot")));
    const QString target = root + QStringLiteral("/moved/shoot/c.jpg");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();

    // Recorded where it still is: a bookmark of that file, no stored path.
    AliasRecordWriter here;
    here.posixPath = target;
    QString stored;
    QByteArray mark = AliasRecord::bookmarkWithAliasData(here.bytes(), QString(), &stored);
    QCOMPARE(FileBookmark::fromData(mark)->path(), target);
    QVERIFY(stored.isEmpty());

    // Recorded on another machine, but the catalog moved along with the pictures.
    AliasRecordWriter elsewhere;
    // Two levels up from moved/catalogs/x.sshw is moved, and the last two parts of the recorded
    // path are shoot/c.jpg; joined they give the target. The catalog file itself is never written,
    // so only its path can count.
    elsewhere.posixPath = QStringLiteral("/Users/ann/old/shoot/c.jpg");
    elsewhere.levelsFrom = 2;
    elsewhere.levelsTo = 2;
    mark = AliasRecord::bookmarkWithAliasData(elsewhere.bytes(), root + QStringLiteral("/moved/catalogs/x.sshw"), &stored);
    QCOMPARE(FileBookmark::fromData(mark)->path(), target);
    QVERIFY(stored.isEmpty());

    // Found nowhere: the recorded path is kept for relinking, in the bookmark and beside it.
    elsewhere.levelsFrom = -1;
    mark = AliasRecord::bookmarkWithAliasData(elsewhere.bytes(), root + QStringLiteral("/moved/catalogs/x.sshw"), &stored);
    const std::optional<FileBookmark> recorded = FileBookmark::fromData(mark);
    QVERIFY(recorded);
    QCOMPARE(recorded->path(), QStringLiteral("/Users/ann/old/shoot/c.jpg"));
    QVERIFY(!recorded->resolve());
    QCOMPARE(stored, QStringLiteral("/Users/ann/old/shoot/c.jpg"));

    // Data that is no alias gives a null byte array rather than a bookmark with an empty path.
    QVERIFY(AliasRecord::bookmarkWithAliasData(QByteArray("not an alias"), QString(), &stored).isNull());
}
