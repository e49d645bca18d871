/*
 * Tests that bookmarks of files in temporary folders lead back to those files after renames,
 * copies and moves, and still give stored values once a file is gone. A typical test creates
 * files, takes a bookmark as a byte array, changes the disk and then resolves the same bytes, so
 * the bookmark has to be taken before the change. withStoredValues edits the property list inside
 * a bookmark to produce records with missing or empty values. The tests share no state, and each
 * QTemporaryDir removes its folder when its test ends.
 */
#include "tests/Shared/TLBookmarkTest.h"

#include "Platform/Values/PropertyList.h"
#include "Shared/TLBookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using platform::PropertyList;

namespace {

void writeFile(const QString &path, const QByteArray &contents = "x")
{
    // QFile::open does not create folders, so they are made first; this lets callers name nested
    // paths such as "A/pics/1.jpg" directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Returns an edited copy of a bookmark's record. An invalid QVariant removes the key and a valid
// one adds or replaces it. A null QString still makes a valid QVariant, so passing QString()
// stores an empty text instead of removing the key.
QByteArray withStoredValues(const QByteArray &bookmark, const QVariantMap &values)
{
    QVariantMap record = PropertyList::read(bookmark).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isValid())
            record.insert(it.key(), it.value());
        else
            record.remove(it.key());
    }
    return PropertyList::write(record, PropertyList::Format::Binary);
}

} // namespace

void TLBookmarkTest::makesAndResolvesBookmarks()
{
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a.jpg"));
    const QString b = folder.filePath(QStringLiteral("b.jpg"));
    writeFile(a);
    writeFile(b);
    // The path without a file gives no entry at all, not an empty one, so three paths yield two
    // bookmarks and the order of the others is kept.
    const QList<QByteArray> bookmarks =
        TLBookmark::bookmarksWithPaths({a, folder.filePath(QStringLiteral("missing.jpg")), b});
    QCOMPARE(bookmarks.size(), 2);
    QCOMPARE(TLBookmark::resolvedOrStoredPathsFromBookmarks(bookmarks), (QStringList{a, b}));
    // Starts as true so that the check below proves the call sets it to false.
    bool stale = true;
    QCOMPARE(TLBookmark::resolvedBookmarkRelativeToBasePath(bookmarks.at(0), QString(), QString(), false, &stale),
             QUrl::fromLocalFile(a));
    QVERIFY(!stale);
    // A bookmark whose file is still in place needs no replacement, which is reported as a null
    // array.
    QVERIFY(TLBookmark::updatedBookmark(bookmarks.at(0)).isNull());
    QVERIFY(TLBookmark::bookmarkWithURL(QUrl(QStringLiteral("https://example.org/a.jpg"))).isNull());
}

void TLBookmarkTest::movedFileIsStaleAndUpdated()
{
    QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("pics/a.jpg"));
    const QString moved = folder.filePath(QStringLiteral("pics/renamed.jpg"));
    writeFile(old);
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(old));
    // The renamed file is still the same file on disk, but the path stored in the bookmark no
    // longer leads to it.
    QVERIFY(QFile::rename(old, moved));

    bool stale = false;
    QCOMPARE(TLBookmark::resolvedBookmarkRelativeToBasePath(bookmark, QString(), QString(), false, &stale),
             QUrl::fromLocalFile(moved));
    QVERIFY(stale);
    const QByteArray updated = TLBookmark::updatedBookmark(bookmark);
    QVERIFY(!updated.isEmpty());
    QCOMPARE(TLBookmark::bookmarkPath(updated), moved);
    // Updating returns new bytes and leaves the old bookmark as it was, so a caller has to store
    // the result to keep the new path.
    QCOMPARE(TLBookmark::bookmarkPath(bookmark), old);
}

void TLBookmarkTest::followsADocumentCopiedElsewhere()
{
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("A/doc.brsr"));
    const QString picture = folder.filePath(QStringLiteral("A/pics/1.jpg"));
    writeFile(document);
    writeFile(picture);
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(picture));
    // Copied to B (new files, so not the same identity), then the originals are gone.
    writeFile(folder.filePath(QStringLiteral("B/doc.brsr")));
    writeFile(folder.filePath(QStringLiteral("B/pics/1.jpg")));
    QVERIFY(QDir(folder.filePath(QStringLiteral("A"))).removeRecursively());

    // With the original gone and no base path given, nothing leads to the copy.
    QVERIFY(TLBookmark::resolvedBookmarkWithUI(bookmark, false).isEmpty());
    bool stale = false;
    // The picture lay at pics/1.jpg next to the old document A/doc.brsr. Applied to the new
    // document B/doc.brsr, the same relative path gives B/pics/1.jpg.
    QCOMPARE(TLBookmark::resolvedBookmarkRelativeToBasePath(bookmark, folder.filePath(QStringLiteral("B/doc.brsr")),
                                                            document, false, &stale),
             QUrl::fromLocalFile(folder.filePath(QStringLiteral("B/pics/1.jpg"))));
    QVERIFY(stale);
    // The same step would lead to C/pics/1.jpg, which does not exist, so the result is empty and
    // not a path to nowhere.
    QVERIFY(TLBookmark::resolvedBookmarkRelativeToBasePath(bookmark, folder.filePath(QStringLiteral("C/doc.brsr")),
                                                           document, false)
                .isEmpty());
}

void TLBookmarkTest::storedValuesOfAMissingFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mov"));
    writeFile(path, QByteArray(42, 'm'));
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    // Read before the file is removed, because QFileInfo has no date to give afterwards.
    const QDateTime modified = QFileInfo(path).lastModified().toUTC();
    QVERIFY(QFile::remove(path));
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(bookmark), path);
    QCOMPARE(TLBookmark::bookmarkFileSize(bookmark), quint64(42));
    QCOMPARE(TLBookmark::bookmarkModificationDate(bookmark), modified);
    QCOMPARE(TLBookmark::bookmarkParentPath(bookmark), folder.path());
    QCOMPARE(TLBookmark::bookmarkVolumeName(bookmark), TLBookmark::bookmarkVolumeName(bookmark));
    QVERIFY(!TLBookmark::bookmarkVolumeName(bookmark).isEmpty());

    // Without a stored parent the folder falls back to "/", and the path is put together from that
    // and the name: "/" and "clip.mov" give "/clip.mov".
    const QByteArray withoutParent = withStoredValues(bookmark, {{QStringLiteral("parent"), QVariant()}});
    QCOMPARE(TLBookmark::bookmarkParentPath(withoutParent), QStringLiteral("/"));
    QCOMPARE(TLBookmark::bookmarkPath(withoutParent), QStringLiteral("/clip.mov"));
}

void TLBookmarkTest::displayNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    // The two browser endings are dropped from the display name, while the ending of a picture
    // stays.
    QTest::newRow("browser") << "Trip.brsr" << "Trip";
    QTest::newRow("older browser") << "Trip.sshw" << "Trip";
    QTest::newRow("picture") << "Trip.jpg" << "Trip.jpg";
}

void TLBookmarkTest::displayNames()
{
    QFETCH(QString, name);
    QFETCH(QString, displayName);
    QTemporaryDir folder;
    writeFile(folder.filePath(name));
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(folder.filePath(name)));
    // The plain name keeps its ending for all rows; only the display name may lose it.
    QCOMPARE(TLBookmark::bookmarkName(bookmark), name);
    QCOMPARE(TLBookmark::bookmarkDisplayName(bookmark), displayName);
}

void TLBookmarkTest::damagedDataIsNotResolvable()
{
    // Covers no data at all, a binary property list header with nothing usable behind it, and a
    // block of zero bytes. Each must give empty results, even where the user interface is allowed.
    for (const QByteArray &data : {QByteArray(), QByteArray("bplist00\xff", 9), QByteArray(64, '\0')}) {
        QVERIFY(TLBookmark::resolvedBookmarkWithUI(data, true).isEmpty());
        QVERIFY(TLBookmark::resolvedOrStoredBookmarkPath(data).isEmpty());
        QVERIFY(TLBookmark::bookmarkName(data).isNull());
        QCOMPARE(TLBookmark::bookmarkFileSize(data), quint64(0));
        QVERIFY(TLBookmark::updatedBookmark(data).isNull());
    }
}

void TLBookmarkTest::relinksByVolumeSearch()
{
    QTemporaryDir volume;
    const QString original = volume.filePath(QStringLiteral("Photos/harbour.jpg"));
    writeFile(original, "harbour pixels");
    // File times tick coarsely: later files must not share the original's times by chance.
    QThread::msleep(20);
    // Both contents are 14 bytes long, so the size alone cannot tell this file from the original
    // and the search has to look at the dates as well.
    writeFile(volume.filePath(QStringLiteral("Photos/same size.jpg")), "other  pixels!");
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(original));
    QVERIFY(!bookmark.isEmpty());

    // Moved deep into another folder under a new name: size and dates stay, the name does not.
    const QString moved = volume.filePath(QStringLiteral("Archive/2024/Summer/renamed.jpg"));
    QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
    QVERIFY(QFile::rename(original, moved));
    // Hidden folders and links are not searched: a link to the file must not be taken for it.
    QVERIFY(QFile::link(moved, volume.filePath(QStringLiteral("a link.jpg"))));
    QCOMPARE(TLBookmark::resolvedBookmarkBySearchingVolumes(bookmark, QStringList{volume.path()}),
             QUrl::fromLocalFile(moved));

    // A copy with the same size and modification date on the same file system is another
    // file (its birth time differs) and is not taken for the original.
    QThread::msleep(20);
    QFile copy(volume.filePath(QStringLiteral("copy.jpg")));
    QVERIFY(QFile::copy(moved, copy.fileName()));
    QVERIFY(QFile::remove(moved));
    // setFileTime needs an open file, and ReadWrite opens it without cutting off its contents, so
    // the size still matches the bookmark.
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.setFileTime(TLBookmark::bookmarkModificationDate(bookmark), QFileDevice::FileModificationTime));
    copy.close();
    QVERIFY(TLBookmark::resolvedBookmarkBySearchingVolumes(bookmark, QStringList{volume.path()}).isEmpty());

    // Without a stored name the search does not start.
    const QByteArray unnamed = withStoredValues(bookmark, {{QStringLiteral("name"), QString()}});
    // The callback fails the test as soon as it is called, which shows that the search ends before
    // its first step. Returning true also cancels a search that did start.
    QVERIFY(TLBookmark::resolvedBookmarkBySearchingVolumes(unnamed, QStringList{volume.path()}, [](double) {
        QTest::qFail("searched without a name", __FILE__, __LINE__);
        return true;
    }).isEmpty());
    QVERIFY(TLBookmark::resolvedBookmarkBySearchingVolumes(QByteArray("garbage"), QStringList{volume.path()}).isEmpty());
}

// The callback asks for cancellation by returning true. The original is deleted and the other
// files do not match, so the number of calls shows whether the search really stopped there.
void TLBookmarkTest::volumeSearchStopsWhenCancelled()
{
    QTemporaryDir volume;
    const QString original = volume.filePath(QStringLiteral("z/photo.jpg"));
    writeFile(original, "pixels");
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(original));
    QVERIFY(QFile::remove(original));
    // Twenty files give the search enough entries to go on past the third call if the cancellation
    // were ignored.
    for (int index = 0; index < 20; ++index)
        writeFile(volume.filePath(QStringLiteral("a/%1.jpg").arg(index)), "other");

    int turns = 0;
    const QUrl found = TLBookmark::resolvedBookmarkBySearchingVolumes(bookmark, QStringList{volume.path()},
                                                                      [&turns](double percent) {
                                                                          // QCOMPARE leaves the function with a plain return
                                                                          // when it fails, which does not compile in a lambda
                                                                          // returning bool. The inner lambda returns nothing
                                                                          // and so can hold it.
                                                                          [&] { QCOMPARE(percent, 0.0); }();
                                                                          return ++turns == 3;
                                                                      });
    QVERIFY(found.isEmpty());
    // Exactly three calls: a higher count would mean that the search went on after being told to
    // stop.
    QCOMPARE(turns, 3);
}
