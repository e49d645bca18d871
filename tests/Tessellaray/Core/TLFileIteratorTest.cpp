/*
 * Checks how folders are walked into lists of file records, how those are sorted, kept and cached,
 * and how answers reach the caller. A walk runs on a worker thread and reports through the event
 * loop; once it has finished, the iterator keeps its records and later collections only sort them
 * again. Most tests therefore go through collected or filesOf, which spin the event loop until the
 * answer arrives. The tests on cancelling, thread and owner call collectFiles themselves, because
 * the moment between the call and the answer is what they examine.
 */
#include "tests/Tessellaray/Core/TLFileIteratorTest.h"

#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using tl::test::makeFile;

namespace {

// The filter used by nearly all walks here: it lets .jpg and .png files through and leaves out
// .txt.
const TLOpenTypes images(2);

QStringList pathsOf(const QList<QVariantMap> &records)
{
    QStringList paths;
    for (const QVariantMap &record : records)
        paths.append(record.value(QStringLiteral("path")).toString());
    return paths;
}

// The newest entry comes first in the log; an empty log gives a null string.
QString lastLogMessage()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

// Collects through the iterator, as the program does, and waits for the answer.
std::optional<TLFileIterator::Collection> collected(TLFileIterator &iterator, int sorting,
                                                    const QStringList &mixInFiles = {})
{
    // Also a safeguard: if the wait times out, the owner goes with this function, and a late
    // answer is not written into a local that no longer exists.
    QObject owner;
    std::optional<TLFileIterator::Collection> answer;
    iterator.collectFiles(sorting, mixInFiles, false, &owner,
                          [&answer](const TLFileIterator::Collection &collection) { answer = collection; });
    // After ten seconds the result stays empty, so the check in the calling test fails rather than
    // the run hanging.
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000))
        qWarning("The walk did not report back");
    return answer;
}

// No answer and an empty folder both give an empty list, so tests that must tell them apart use
// collected.
QList<QVariantMap> filesOf(TLFileIterator &iterator, int sorting, const QStringList &mixInFiles = {})
{
    const std::optional<TLFileIterator::Collection> answer = collected(iterator, sorting, mixInFiles);
    return answer ? answer->files : QList<QVariantMap>();
}

void setFolderModificationTime(const QString &folder, qint64 seconds)
{
    // The first entry is the access time, the second the modification time; both are set to whole
    // seconds.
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
    // A hidden file, a picture inside a hidden folder and a file of another type: none may turn up
    // among the records.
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

    // The last two flags ask for nested folders, not one level, and for full records.
    const auto full = TLFileIterator::iteratorForDirectories({root.path()}, images, false, true);
    // Nothing is kept until a walk has ended, which callers can tell from an empty list of
    // results.
    QVERIFY(!full->files().has_value());
    const std::optional<TLFileIterator::Collection> walked = collected(*full, 0);
    QVERIFY(walked);
    QVERIFY(!walked->cancelled);
    QVERIFY(walked->messages.isEmpty());
    const QList<QVariantMap> records = walked->files;
    // Names with numbers compare by value.
    QCOMPARE(pathsOf(records), (QStringList{deep, nine, ten}));
    QVERIFY(full->files().has_value());
    // Kept: a file added since is not seen by the next collection.
    makeFile(root.filePath(QStringLiteral("img11.jpg")));
    QCOMPARE(pathsOf(filesOf(*full, 2)), (QStringList{ten, nine, deep}));

    // In name order index 1 is img9.jpg, with 3 bytes, a rating of 3 and no tag, hence label 0.
    // Index 2 is img10.jpg, whose Red tag gives label 6.
    const QVariantMap record = records.at(1);
    QCOMPARE(record.value(QStringLiteral("size")).toLongLong(), 3);
    QCOMPARE(record.value(QStringLiteral("rating")).toLongLong(), 3);
    QCOMPARE(record.value(QStringLiteral("label")).toLongLong(), 0);
    QCOMPARE(record.value(QStringLiteral("type")).toString(), QStringLiteral("jpg"));
    QVERIFY(record.value(QStringLiteral("volume")).toLongLong() > 0);
    QVERIFY(record.value(QStringLiteral("mdate")).toDateTime().isValid());
    QVERIFY(record.value(QStringLiteral("cdate")).toDateTime().isValid());
    // The key is left out for local files rather than stored empty.
    QVERIFY(!record.contains(QStringLiteral("host")));
    QCOMPARE(records.at(2).value(QStringLiteral("label")).toLongLong(), 6);

    // One level, short records: the nested image is left out, and so are the full keys.
    TLFileIterator shallow({root.path()}, images, true, false);
    // A new iterator walks for itself, so it does see img11.jpg; code 3 sorts by path, again with
    // 9 before 10 and 11.
    const QList<QVariantMap> shortRecords = filesOf(shallow, 3);
    QCOMPARE(pathsOf(shortRecords), (QStringList{nine, ten, root.filePath(QStringLiteral("img11.jpg"))}));
    // A QVariantMap hands out its keys in sorted order, so the list can be compared as it stands.
    QCOMPARE(QStringList(shortRecords.first().keys()),
             (QStringList{"label", "mdate", "path", "rating", "type"}));
}

void TLFileIteratorTest::sortCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("order");
    // Records of the same walk: names, folders and dates all disagree about the order.
    const QStringList walk = {"/b/x2.jpg", "/a/x10.jpg", "/c/x1.jpg"};
    // Code -1 leaves the records just as the walk delivered them.
    QTest::newRow("walk order") << -1 << walk;
    QTest::newRow("name") << 0 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("name, too") << 1 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("name descending") << 2 << QStringList{"/a/x10.jpg", "/b/x2.jpg", "/c/x1.jpg"};
    // The whole path counts here, so the folders /a, /b and /c decide and the names x10, x2 and x1
    // do not.
    QTest::newRow("path") << 3 << QStringList{"/a/x10.jpg", "/b/x2.jpg", "/c/x1.jpg"};
    QTest::newRow("path descending") << 4 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    // The dates in sortCodes are day 3 for x10, day 2 for x1 and day 1 for x2.
    QTest::newRow("newest first") << 5 << QStringList{"/a/x10.jpg", "/c/x1.jpg", "/b/x2.jpg"};
    QTest::newRow("oldest first") << 6 << QStringList{"/b/x2.jpg", "/c/x1.jpg", "/a/x10.jpg"};
    // Codes on either side of the known range fall back to sorting by name; only -1 means
    // unsorted.
    QTest::newRow("unknown code sorts by name") << 8 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
    QTest::newRow("negative unknown code") << -2 << QStringList{"/c/x1.jpg", "/b/x2.jpg", "/a/x10.jpg"};
}

void TLFileIteratorTest::sortCodes()
{
    QFETCH(int, code);
    QFETCH(QStringList, order);
    QList<QVariantMap> records;
    const QStringList walk = {"/b/x2.jpg", "/a/x10.jpg", "/c/x1.jpg"};
    // Days after the epoch, matched by index to the paths above: x2 on day 1, x10 on day 3, x1 on
    // day 2.
    const int days[] = {1, 3, 2};
    for (int index = 0; index < 3; ++index)
        records.append({{"path", walk.at(index)}, {"mdate", QDateTime::fromSecsSinceEpoch(days[index] * 86400, Qt::UTC)}});
    QCOMPARE(pathsOf(TLFileIterator::sortedFiles(records, code)), order);

    // Code 7 promises no particular order, so the paths are sorted before comparing; what counts
    // is that none is lost or doubled.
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

    // Logged on the main thread once the walk has reported back, and handed over with the files.
    const QString nothing =
        QStringLiteral("No files matching the selected criteria were found in \"Only Folders\".");
    // Only one level is walked, so the picture in the nested folder does not count and the folder
    // is reported as having no match.
    TLFileIterator oneLevel({onlyFolders}, images, true, true);
    const std::optional<TLFileIterator::Collection> empty = collected(oneLevel, 0);
    QVERIFY(empty);
    QVERIFY(empty->files.isEmpty());
    QCOMPARE(empty->messages, QStringList{nothing});
    QCOMPARE(lastLogMessage(), nothing);

    const QString unreadableText = QStringLiteral("Unable to fetch contents of \"Missing\".");
    // Nested, the other folder's picture is found: only the missing one is told.
    TLFileIterator unreadable({missing, onlyFolders}, images, false, true);
    const std::optional<TLFileIterator::Collection> failed = collected(unreadable, 0);
    QVERIFY(failed);
    // One unreadable folder does not stop the walk: the picture from the other is still delivered
    // along with the message.
    QCOMPARE(failed->files.size(), 1);
    QCOMPARE(failed->messages, QStringList{unreadableText});
    QCOMPARE(lastLogMessage(), unreadableText);
}

void TLFileIteratorTest::recordsExtraFilesWithoutFilter()
{
    QTemporaryDir root;
    const QString walked = makeFile(root.filePath(QStringLiteral("Walked/a.jpg")));
    const QString text = makeFile(root.filePath(QStringLiteral("readme.txt")), "12345");
    const QString gone = root.filePath(QStringLiteral("gone.jpg"));

    const auto iterator =
        TLFileIterator::iteratorForDirectories({root.filePath(QStringLiteral("Walked"))}, images, true, true);
    // This first collection fills the kept records, so the next one shows whether extra files
    // really force a new walk.
    QCOMPARE(pathsOf(filesOf(*iterator, -1)), QStringList{walked});
    // Walked already: extra files make a fresh walk, which sees what was added since.
    const QString added = makeFile(root.filePath(QStringLiteral("Walked/b.jpg")));
    const QList<QVariantMap> records = filesOf(*iterator, 0, QStringList{text, gone});
    // Extra files pass the filter unseen: the text file and even the missing picture get records,
    // sorted by name among the walked ones.
    QCOMPARE(pathsOf(records), (QStringList{walked, added, gone, text}));
    // The extra files have become part of the kept records: a call without them still gives all 4.
    QCOMPARE(pathsOf(filesOf(*iterator, -1)).size(), 4);
    QCOMPARE(records.at(3).value(QStringLiteral("size")).toLongLong(), 5);
    const QVariantMap missing = records.at(2);
    // A missing file is recorded with zeros and epoch dates, so readers find each key present.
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
        // Set after the file is written, since adding a file changes the folder's time. Fixed
        // times make the later change certain, however coarse the file system's clock is.
        setFolderModificationTime(folders.last(), 1000000);
    }
    const auto first = TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false);
    // Cached iterators cover one level only.
    QVERIFY(first->skipDescendents());
    QCOMPARE(filesOf(*first, -1).size(), 1);
    // The records flag is no part of the match; the filter is.
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, true), first);
    QVERIFY(TLFileIterator::cachedIteratorForDirectory(folders.at(0), TLOpenTypes(3), false) != first);
    QVERIFY(first->files().has_value());

    // A changed folder is walked afresh.
    makeFile(folders.at(0) + QStringLiteral("/b.jpg"));
    // Any time other than 1000000 marks the folder as changed; the old iterator with its single
    // record must then not be handed out again.
    setFolderModificationTime(folders.at(0), 2000000);
    const auto changed = TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false);
    QVERIFY(changed != first);
    QCOMPARE(filesOf(*changed, -1).size(), 2);

    // Five at most: after folders 1 to 4 and a new use of 0, folder 5 pushes out folder 1.
    QList<std::shared_ptr<TLFileIterator>> made;
    // made holds folder 1 at index 0 and folder 2 at index 1. It also keeps the iterators alive,
    // so a new one can't land on a dropped one's address and pass for the same.
    for (int index = 1; index < 5; ++index)
        made.append(TLFileIterator::cachedIteratorForDirectory(folders.at(index), images, false));
    // This use makes folder 0 the most recent. From oldest to newest the cache now holds 1, 2, 3,
    // 4, 0, and folder 5 takes the place of 1.
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(0), images, false), changed);
    TLFileIterator::cachedIteratorForDirectory(folders.at(5), images, false);
    // Folder 2 has to be asked for before folder 1: making a new iterator for 1 would push out 2,
    // by then the oldest.
    QCOMPARE(TLFileIterator::cachedIteratorForDirectory(folders.at(2), images, false), made.at(1));
    QVERIFY(TLFileIterator::cachedIteratorForDirectory(folders.at(1), images, false) != made.at(0));
}

void TLFileIteratorTest::answersOnTheMainThreadAfterReturning()
{
    QTemporaryDir root;
    const QString picture = makeFile(root.filePath(QStringLiteral("a.jpg")));
    const auto iterator = TLFileIterator::iteratorForDirectories({root.path()}, images, true, true);
    QObject owner;
    // Walking, then from the records kept: either way the answer comes from the event loop.
    for (const bool walked : {false, true}) {
        std::optional<TLFileIterator::Collection> answer;
        QThread *answeredOn = nullptr;
        TLOperationProgress *progress =
            iterator->collectFiles(0, {}, false, &owner, [&](const TLFileIterator::Collection &collection) {
                answer = collection;
                answeredOn = QThread::currentThread();
            });
        // Only a real walk has progress to show; the second round is served from the kept records
        // and returns null.
        QCOMPARE(progress == nullptr, walked);
        // The answer must not come from inside the call, not even when the records are already
        // there, so callers can finish their own set-up first.
        QVERIFY(!answer);
        QTRY_VERIFY(answer);
        // The walk may run elsewhere, but the callback runs on the thread that asked.
        QCOMPARE(answeredOn, QThread::currentThread());
        QCOMPARE(pathsOf(answer->files), QStringList{picture});
    }
}

void TLFileIteratorTest::cancelledWalkAnswersNothingAndKeepsNothing()
{
    QTemporaryDir root;
    const QString picture = makeFile(root.filePath(QStringLiteral("a.jpg")));
    const auto iterator = TLFileIterator::iteratorForDirectories({root.path()}, images, true, true);
    QObject owner;
    std::optional<TLFileIterator::Collection> answer;
    TLOperationProgress *progress =
        iterator->collectFiles(0, {}, false, &owner, [&answer](const TLFileIterator::Collection &collection) {
            answer = collection;
        });
    // The event loop has not run since the call, so no answer can have arrived: the cancel is in
    // time even if the worker has already finished.
    QVERIFY(progress);
    // What the panel's Cancel button does.
    progress->panel()->cancel();
    // A cancelled walk does call back, once, with the cancelled flag set and no files, so the
    // caller can tidy up.
    QTRY_VERIFY(answer);
    QVERIFY(answer->cancelled);
    QVERIFY(answer->files.isEmpty());
    // Nothing kept: the next collection walks again and finds the picture.
    QVERIFY(!iterator->files().has_value());
    const std::optional<TLFileIterator::Collection> again = collected(*iterator, 0);
    QVERIFY(again && !again->cancelled);
    QCOMPARE(pathsOf(again->files), QStringList{picture});
}

void TLFileIteratorTest::ownerGoneBeforeTheEndHearsNothing()
{
    QTemporaryDir root;
    // Spreads 200 pictures over 20 folders, ten in each, to give the worker enough to do that the
    // owner can go while the walk is under way.
    for (int index = 0; index < 200; ++index)
        makeFile(root.filePath(QStringLiteral("f%1/p%2.jpg").arg(index % 20).arg(index)));
    const auto iterator = TLFileIterator::iteratorForDirectories({root.path()}, images, false, true);
    const auto walked = TLFileIterator::iteratorForDirectories({root.path()}, images, false, true);
    // Finishes this walk beforehand, so that the loop covers both ways of answering.
    QCOMPARE(filesOf(*walked, 0).size(), 200);
    // Walking on a worker, and answering from the records kept.
    for (TLFileIterator *asked : {iterator.get(), walked.get()}) {
        auto owner = std::make_unique<QObject>();
        bool answered = false;
        asked->collectFiles(0, {}, true, owner.get(),
                            [&answered](const TLFileIterator::Collection &) { answered = true; });
        // The owner goes before the event loop has had a turn, so in both rounds the answer is
        // still on its way.
        owner.reset();
        // Long enough for the walk to end and its answer to arrive, were it still sent.
        QTest::qWait(300);
        QVERIFY(!answered);
    }
    // Nor is the walk that lost its owner kept.
    QVERIFY(!iterator->files().has_value());
}
