/*
 * Checks that a bookmark keeps a file's facts, finds the file again after a move and refuses
 * damaged data. Most tests write a file in a temporary folder, take a bookmark, change something
 * on disk and then look at what resolve() returns. Many pass the bookmark through data() and
 * fromData() first, so the stored form is tested along with the search. Two tests leave the disk
 * alone: one edits file facts in memory, the other edits the stored property list.
 */
#include "tests/Platform/Bookmarks/FileBookmarkTest.h"

#include "Platform/Bookmarks/FileBookmark.h"
#include "Platform/Files/FileFacts.h"
#include "Platform/Values/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <functional>

using platform::FileBookmark;
using platform::PropertyList;

namespace {

// Creates missing parent folders, then writes the file, which is closed and flushed when it goes
// out of scope, so a bookmark taken afterwards sees the full size. A failed check returns from
// this helper only: the test counts as failed, but the caller runs on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

void FileBookmarkTest::storesTheFilesFacts()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    writeFile(path, QByteArray(1234, 'x'));
    const std::optional<FileBookmark> made = FileBookmark::fromFile(path);
    QVERIFY(made.has_value());
    // Reading the data back, rather than asking the bookmark just made, proves that the facts are
    // really stored.
    const std::optional<FileBookmark> read = FileBookmark::fromData(made->data());
    QVERIFY(read.has_value());
    QCOMPARE(read->path(), path);
    QCOMPARE(read->name(), QStringLiteral("photo.jpg"));
    QCOMPARE(read->parentPath(), folder.path());
    QCOMPARE(read->fileSize(), std::optional<quint64>(1234));
    // The contents are 1234 letters and no picture, so the type can only come from the name's
    // extension.
    QCOMPARE(read->typeIdentifier(), QStringLiteral("public.jpeg"));
    QCOMPARE(read->modificationDate(), QFileInfo(path).lastModified().toUTC());
    // The mount point depends on the machine running the test, so only its being absolute is
    // checked.
    QVERIFY(read->volumeMountPoint().startsWith(QLatin1Char('/')));

    QString error;
    QVERIFY(!FileBookmark::fromFile(folder.filePath(QStringLiteral("missing")), &error));
    QVERIFY(error.contains(QLatin1String("missing")));
}

void FileBookmarkTest::resolvesInPlace()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.png"));
    writeFile(path, "a");
    const std::optional<FileBookmark::Resolution> resolved = FileBookmark::fromFile(path)->resolve();
    QVERIFY(resolved.has_value());
    QCOMPARE(resolved->path, path);
    QVERIFY(!resolved->stale);
}

void FileBookmarkTest::followsAMovedFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Both paths are relative to the temporary folder. The word "renamed" in the target path, not
    // in the row's title, makes the test rename the folder instead of the file; only the third row
    // has it.
    QTest::newRow("renamed in its folder") << "pics/a.jpg" << "pics/b.jpg";
    QTest::newRow("moved to a sibling folder") << "pics/a.jpg" << "other/deep/a.jpg";
    QTest::newRow("its folder renamed") << "pics/sub/a.jpg" << "pics/renamed/a.jpg";
    QTest::newRow("moved up") << "pics/sub/a.jpg" << "a.jpg";
}

void FileBookmarkTest::followsAMovedFile()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir folder;
    // Neighbours with the same size and contents must not be taken for the file.
    writeFile(folder.filePath(QStringLiteral("pics/twin.jpg")), "same");
    writeFile(folder.filePath(from), "same");
    // The bookmark must be taken before the move: it is what remembers the old path and the
    // identity to search for.
    const QByteArray data = FileBookmark::fromFile(folder.filePath(from))->data();
    if (to.contains(QLatin1String("renamed"))) {
        QVERIFY(QDir(folder.path()).rename(QStringLiteral("pics/sub"), QStringLiteral("pics/renamed")));
    } else {
        // A rename does not create folders, so other/deep has to exist first.
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(to)).absolutePath());
        QVERIFY(QFile::rename(folder.filePath(from), folder.filePath(to)));
    }

    const std::optional<FileBookmark::Resolution> resolved = FileBookmark::fromData(data)->resolve();
    QVERIFY(resolved.has_value());
    QCOMPARE(resolved->path, folder.filePath(to));
    // A file found somewhere other than its recorded path is reported as stale, which tells the
    // caller to make a fresh bookmark.
    QVERIFY(resolved->stale);
}

// /data/a.jpg moved to /data/new/a.jpg: a folder right below "/" is searched too. /tmp is the one
// such folder a test may write into.
void FileBookmarkTest::followsAFileMovedBelowAFolderOfTheRoot()
{
    QTemporaryFile file(QStringLiteral("/tmp/tl-bookmark-XXXXXX.jpg"));
    QVERIFY(file.open());
    file.write("moved");
    // Closing puts the bytes on disk before the bookmark records the size; the temporary file
    // stays in place until its object is destroyed.
    file.close();
    const QByteArray data = FileBookmark::fromFile(file.fileName())->data();
    QTemporaryDir folder(QStringLiteral("/tmp/tl-bookmark-XXXXXX"));
    QVERIFY(folder.isValid());
    // Both places lie in /tmp, so the rename keeps the file's inode, by which a bookmark knows its
    // file on the same file system.
    const QString moved = folder.filePath(QStringLiteral("new/") + QFileInfo(file.fileName()).fileName());
    QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
    QVERIFY(QFile::rename(file.fileName(), moved));

    const std::optional<FileBookmark::Resolution> resolved = FileBookmark::fromData(data)->resolve();
    QVERIFY(resolved.has_value());
    QCOMPARE(resolved->path, moved);
    QVERIFY(resolved->stale);
}

void FileBookmarkTest::anotherFileAtThePathIsStale()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.png"));
    writeFile(path, "old");
    const std::optional<FileBookmark> bookmark = FileBookmark::fromFile(path);
    // Saved the safe way: a new file renamed over the old one.
    writeFile(path + QStringLiteral(".new"), "new");
    // The new file was written while the old one still existed, so the two cannot share an inode.
    // The old one has to go first because QFile::rename does not overwrite. Both hold three bytes,
    // so the size cannot tell them apart.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));
    const std::optional<FileBookmark::Resolution> resolved = bookmark->resolve();
    QVERIFY(resolved.has_value());
    QCOMPARE(resolved->path, path);
    QVERIFY(resolved->stale);
}

void FileBookmarkTest::keepsATargetThatIsGone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gone.mov"));
    writeFile(path, QByteArray(10, 'm'));
    const QByteArray data = FileBookmark::fromFile(path)->data();
    QVERIFY(QFile::remove(path));
    const std::optional<FileBookmark> bookmark = FileBookmark::fromData(data);
    // Resolving fails, yet the recorded facts below must stay readable, as they are what is left
    // to describe the missing file.
    QVERIFY(!bookmark->resolve().has_value());
    QCOMPARE(bookmark->path(), path);
    QCOMPARE(bookmark->name(), QStringLiteral("gone.mov"));
    QCOMPARE(bookmark->fileSize(), std::optional<quint64>(10));
    QVERIFY(bookmark->modificationDate().isValid());
}

// Thirty frames written in one go share their size and, as file times tick coarsely, their
// dates to the millisecond: on the bookmark's own file system only its own file is taken.
void FileBookmarkTest::aSearchTakesOnlyTheFileItself()
{
    using platform::FileFacts;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p04.png"));
    writeFile(path, QByteArray(493, 'p'));
    const std::optional<FileBookmark> bookmark = FileBookmark::fromFile(path);
    const std::optional<FileFacts> file = FileFacts::atPath(path);
    QVERIFY(bookmark && file);
    // Each case changes the real facts of the file and says whether the bookmark may still take
    // them. On the same device the inode must match, and so must the creation date where there is
    // one. On another device neither can match, so size and modification date decide instead. A
    // folder is never taken.
    const struct
    {
        const char *what;
        std::function<void(FileFacts &)> change;
        bool taken;
    } cases[] = {
        {"the file itself, moved", [](FileFacts &) {}, true},
        {"another file of its size and dates", [](FileFacts &facts) { ++facts.inode; }, false},
        {"its inode reused by a newer file",
         [](FileFacts &facts) { facts.creationDate = facts.creationDate.addMSecs(4); }, false},
        {"a file system that keeps no birth time", [](FileFacts &facts) { facts.creationDate = QDateTime(); },
         true},
        {"a copy on another file system",
         [](FileFacts &facts) {
             // Device, inode and creation date all differ, as they do for a real copy; the same
             // size and modification date are enough here.
             ++facts.device;
             ++facts.inode;
             facts.creationDate = facts.creationDate.addDays(1);
         },
         true},
        {"a copy of another size",
         [](FileFacts &facts) {
             // The size goes from 493 to 494 bytes, which is enough to refuse a copy.
             ++facts.device;
             ++facts.size;
         },
         false},
        {"a copy with another modification date",
         [](FileFacts &facts) {
             // One millisecond is enough to refuse, so dates must not be rounded to seconds when
             // they are stored or compared.
             ++facts.device;
             facts.modificationDate = facts.modificationDate.addMSecs(1);
         },
         false},
        {"a folder",
         [](FileFacts &facts) {
             facts.isRegularFile = false;
             facts.isDirectory = true;
         },
         false},
    };
    for (const auto &row : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        FileFacts facts = *file;
        row.change(facts);
        QVERIFY2(bookmark->isFoundAs(facts) == row.taken, row.what);
    }
}

void FileBookmarkTest::volumesThatAreGoneAreNotTouched()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("x.jpg"));
    writeFile(path, "x");
    // The stored form is a property list with a dictionary at its root, so one key can be replaced
    // and the rest kept as written.
    QVariantMap record = PropertyList::read(FileBookmark::fromFile(path)->data()).toMap();
    // The file still stands at its path, but its volume is not mounted: nothing is looked at.
    record.insert(QStringLiteral("volume"), folder.path() + QStringLiteral("/not-a-mount"));
    const std::optional<FileBookmark> bookmark =
        FileBookmark::fromData(PropertyList::write(record, PropertyList::Format::Binary));
    QVERIFY(bookmark.has_value());
    // A bookmark that read well still resolves to nothing, although x.jpg exists at its recorded
    // path.
    QVERIFY(!bookmark->resolve().has_value());
}

void FileBookmarkTest::refusesDamagedRecords_data()
{
    QTest::addColumn<QByteArray>("data");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("x"));
    writeFile(path, "x");
    const QByteArray good = FileBookmark::fromFile(path)->data();
    QVariantMap record = PropertyList::read(good).toMap();
    // Works on a copy of the good record, so each row differs from it in one key only. An invalid
    // value removes the key.
    const auto variant = [&record](const QString &key, const QVariant &value) {
        QVariantMap changed = record;
        if (value.isValid())
            changed.insert(key, value);
        else
            changed.remove(key);
        return PropertyList::write(changed, PropertyList::Format::Binary);
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("not a dictionary") << PropertyList::write(QVariantList{1, 2}, PropertyList::Format::Binary);
    QTest::newRow("no magic") << variant(QStringLiteral("TLBookmark"), QVariant());
    // The key that marks the record also holds its version, so a missing key and an unknown number
    // are both refused.
    QTest::newRow("other version") << variant(QStringLiteral("TLBookmark"), qint64(2));
    // The path lacks its leading slash; only absolute paths are accepted.
    QTest::newRow("relative path") << variant(QStringLiteral("path"), QStringLiteral("etc/passwd"));
    QTest::newRow("path of wrong type") << variant(QStringLiteral("path"), qint64(7));
    // The fixed seed draws the same numbers on each run, though the record itself varies with the
    // temporary folder. A draw may hit the same byte twice or write the value already there, so a
    // mutated record can still be a valid one.
    QRandomGenerator random(8);
    for (int i = 0; i < 20; ++i) {
        QByteArray mutated = good;
        for (int j = 0; j < 4; ++j)
            mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
        QTest::addRow("mutated %d", i) << mutated;
    }
}

void FileBookmarkTest::refusesDamagedRecords()
{
    QFETCH(QByteArray, data);
    // Damage either makes no bookmark, or a bookmark whose use stays safe.
    const std::optional<FileBookmark> bookmark = FileBookmark::fromData(data);
    // Random changes may leave a readable record, so these rows accept either outcome. If there is
    // a bookmark, its path must be absolute and resolve() must return; what it finds does not
    // matter. The folder from the data function is gone by now.
    if (QString(QTest::currentDataTag()).startsWith(QLatin1String("mutated"))) {
        if (bookmark) {
            QVERIFY(bookmark->path().startsWith(QLatin1Char('/')));
            bookmark->resolve();
        }
        return;
    }
    QVERIFY(!bookmark.has_value());
}
