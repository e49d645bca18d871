#include "tests/Tessellaray/Core/TLFileIteratorTest.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using tl::test::makeFile;

namespace {

const TLOpenTypes images(2);

QStringList pathsOf(const QList<QVariantMap> &records)
{
    QStringList paths;
    for (const QVariantMap &record : records)
        paths.append(record.value(QStringLiteral("path")).toString());
    return paths;
}

QString lastLogMessage()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

void setFolderModificationTime(const QString &folder, qint64 seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

} // namespace

void TLFileIteratorTest::walksNestedFoldersIntoRecords()
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QString nine = makeFile(root.filePath(QStringLiteral("img9.jpg")), "123");
    const QString ten = makeFile(root.filePath(QStringLiteral("img10.jpg")));
    const QString deep = makeFile(root.filePath(QStringLiteral("sub/deeper/deep.png")));
    makeFile(root.filePath(QStringLiteral(".hidden.jpg")));
    makeFile(root.filePath(QStringLiteral(".cache/inside.jpg")));
    makeFile(root.filePath(QStringLiteral("notes.txt")));
    // A link to a folder is never walked into.
    makeFile(outside.filePath(QStringLiteral("elsewhere.jpg")));
    QVERIFY(QFile::link(outside.path(), root.filePath(QStringLiteral("linked"))));
    // A link that leads nowhere is no picture, whatever its name says.
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("gone.jpg")), root.filePath(QStringLiteral("broken.jpg"))));
    TL_REQUIRE_ATTRIBUTES(nine);
    QVERIFY(TLRating::setRating(3, nine));
    QVERIFY(TLTagCollection::setTagNames({QStringLiteral("Red")}, ten));

    TLFileIterator full({root.path()}, images, false, true);
    QVERIFY(!full.files().has_value());
    bool cancelled = true;
    const QList<QVariantMap> records = full.filesWithSorting(0, {}, false, &cancelled);
    QVERIFY(!cancelled);
    // Names with numbers compare by value.
    QCOMPARE(pathsOf(records), (QStringList{deep, nine, ten}));
    QCOMPARE(pathsOf(full.filesWithSorting(2)), (QStringList{ten, nine, deep}));
    QVERIFY(full.files().has_value());

    const QVariantMap record = records.at(1);
    QCOMPARE(record.value(QStringLiteral("size")).toLongLong(), 3);
    QCOMPARE(record.value(QStringLiteral("rating")).toLongLong(), 3);
    QCOMPARE(record.value(QStringLiteral("label")).toLongLong(), 0);
    QCOMPARE(record.value(QStringLiteral("type")).toString(), QStringLiteral("jpg"));
    QVERIFY(record.value(QStringLiteral("volume")).toLongLong() > 0);
    QVERIFY(record.value(QStringLiteral("mdate")).toDateTime().isValid());
    QVERIFY(record.value(QStringLiteral("cdate")).toDateTime().isValid());
    QVERIFY(!record.contains(QStringLiteral("host")));
    QCOMPARE(records.at(2).value(QStringLiteral("label")).toLongLong(), 6);

    // One level, short records: the nested image is left out, and so are the full keys.
    TLFileIterator shallow({root.path()}, images, true, false);
    const QList<QVariantMap> shortRecords = shallow.filesWithSorting(3);
    QCOMPARE(pathsOf(shortRecords), (QStringList{nine, ten}));
    QCOMPARE(QStringList(shortRecords.first().keys()),
             (QStringList{"label", "mdate", "path", "rating", "type"}));
}

void TLFileIteratorTest::sortCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("order");
    // Records of the same walk: names, folders and dates all disagree about the order.
    const QStringList walk = {"/b/x2.jpg", "/a/x10.jpg", "/c/x1.jpg"};
    QTest::newRow("walk order") << -1 << walk;
    QTest::newRow("name") << 0 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("name, too") << 1 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("name descending") << 2 << QStringList{"/a/x10.jpg", "/b/x2.jpg", "/c/x1.jpg"};
    QTest::newRow("path") << 3 << QStringList{"/a/x10.jpg", "/b/x2.jpg", "/c/x1.jpg"};
    QTest::newRow("path descending") << 4 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("newest first") << 5 << QStringList{"/a/x10.jpg", "/c/x1.jpg", "/b/x2.jpg"};
    QTest::newRow("oldest first") << 6 << QStringList{"/b/x2.jpg", "/c/x1.jpg", "/a/x10.jpg"};
    QTest::newRow("unknown code sorts by name") << 8 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("negative unknown code") << -2 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
}

void TLFileIteratorTest::sortCodes()
{
    QFETCH(int, code);
    QFETCH(QStringList, order);
    QList<QVariantMap> records;
    const QStringList walk = {"/b/x2.jpg", "/a/x10.jpg", "/c/x1.jpg"};
    const int days[] = {1, 3, 2};
    for (int index = 0; index < 3; ++index)
        records.append({{"path", walk.at(index)}, {"mdate", QDateTime::fromSecsSinceEpoch(days[index] * 86400, Qt::UTC)}});
    QCOMPARE(pathsOf(TLFileIterator::sortedFiles(records, code)), order);

    QStringList shuffled = pathsOf(TLFileIterator::sortedFiles(records, 7));
    shuffled.sort();
    QCOMPARE(shuffled, (QStringList{"/a/x10.jpg", "/b/x2.jpg", "/c/x1.jpg"}));
}

void TLFileIteratorTest::reportsEmptyAndUnreadableFolders()
{
    QTemporaryDir root;
    const QString onlyFolders = root.filePath(QStringLiteral("Only Folders"));
    makeFile(onlyFolders + QStringLiteral("/nested/photo.jpg"));
    const QString missing = root.filePath(QStringLiteral("Missing"));

    TLFileIterator oneLevel({onlyFolders}, images, true, true);
    QVERIFY(oneLevel.filesWithSorting(0, {}, false, nullptr).isEmpty());
    QCOMPARE(lastLogMessage(),
             QStringLiteral("No files matching the selected criteria were found in \"Only Folders\"."));

    TLFileIterator unreadable({missing}, images, false, true);
    QVERIFY(unreadable.filesWithSorting(0, {}, false, nullptr).isEmpty());
    QCOMPARE(lastLogMessage(), QStringLiteral("Unable to fetch contents of \"Missing\"."));
}

void TLFileIteratorTest::recordsExtraFilesWithoutFilter()
{
    QTemporaryDir root;
    const QString walked = makeFile(root.filePath(QStringLiteral("Walked/a.jpg")));
    const QString text = makeFile(root.filePath(QStringLiteral("readme.txt")), "12345");
    const QString gone = root.filePath(QStringLiteral("gone.jpg"));

    TLFileIterator iterator({root.filePath(QStringLiteral("Walked"))}, images, true, true);
    QCOMPARE(pathsOf(iterator.filesWithSorting(-1)), QStringList{walked});
    // Walked already: extra files only count after the records are dropped.
    QCOMPARE(pathsOf(iterator.filesWithSorting(-1, QStringList{text, gone}, false, nullptr)), QStringList{walked});
    const QList<QVariantMap> records = iterator.filesWithSorting(-1, QStringList{text, gone});
    QCOMPARE(pathsOf(records), (QStringList{walked, text, gone}));
    QCOMPARE(records.at(1).value(QStringLiteral("size")).toLongLong(), 5);
    const QVariantMap missing = records.at(2);
    QCOMPARE(missing.value(QStringLiteral("size")).toLongLong(), 0);
    QCOMPARE(missing.value(QStringLiteral("label")).toLongLong(), 0);
    QCOMPARE(missing.value(QStringLiteral("mdate")).toDateTime(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    QCOMPARE(missing.value(QStringLiteral("cdate")).toDateTime(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

void TLFileIteratorTest::cachesOneLevelIterators()
{
    QTemporaryDir root;
    QStringList folders;
    for (int index = 0; index < 6; ++index) {
        folders.append(root.filePath(QStringLiteral("f%1").arg(index)));
        makeFile(folders.last() + QStringLiteral("/a.jpg"));
        setFolderModificationTime(folders.last(), 1000000);
    }
    const auto first = TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false);
    QVERIFY(first->skipDescendents());
    QCOMPARE(first->filesWithSorting(-1).size(), 1);
    // The records flag is no part of the match; the filter is.
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, true), first);
    QVERIFY(TLFileIterator::cachedIteratorForDirectory(folders.at(0), TLOpenTypes(3), false) != first);
    QVERIFY(first->files().has_value());

    // A changed folder is walked afresh.
    makeFile(folders.at(0) + QStringLiteral("/b.jpg"));
    setFolderModificationTime(folders.at(0), 2000000);
    const auto changed = TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false);
    QVERIFY(changed != first);
    QCOMPARE(changed->filesWithSorting(-1).size(), 2);

    // Five at most: after folders 1 to 4 and a new use of 0, folder 5 pushes out folder 1.
    QList<std::shared_ptr<TLFileIterator>> made;
    for (int index = 1; index < 5; ++index)
        made.append(TLFileIterator::cachedIteratorForDirectory(folders.at(index), images, false));
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false), changed);
    TLFileIterator::cachedIteratorForDirectory(folders.at(5), images, false);
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(2), images, false), made.at(1));
    QVERIFY(TLFileIterator::cachedIteratorForDirectory(folders.at(1), images, false) != made.at(0));
}
