/*
 * Runs trash, move, copy, relink, duplicate search and update on real files, then checks the disk,
 * the catalog and what the person is told. A small fixture builds a catalog from paths, gives its
 * items bookmarks and selects some of them through a fake window, whose beeps count the reported
 * failures. Other results come as signals or log entries. Relinking and the duplicate search
 * finish through the event loop, so their tests wait with a time limit. Tests that need a second
 * volume, a mounted scratch volume or extended attributes are skipped where the system has none.
 */
#include "tests/Tessellaray/Browser/TLBrowserFilesTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Volumes/Trash.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserFiles.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "tests/Support/ScratchVolume.h"
#include "tests/Tessellaray/Browser/FakeBrowserWindow.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tl::test::makeFile;
using tl::test::ScratchVolume;

namespace {

// A browser of the files without a window, each item with a bookmark, and its files component;
// the fake window counts the beeps.
struct Browser
{
    // The files component already exists when this body runs, because member initializers come
    // first; it sees a window that gets its document only at the end.
    explicit Browser(const QStringList &paths) : document(std::make_unique<TLBrowserDocument>())
    {
        QList<QVariantMap> records;
        for (const QString &path : paths)
            records.append({{QStringLiteral("path"), path}, {QStringLiteral("size"), QFileInfo(path).size()}});
        document->insertFileItems(records, 0);
        for (const TLBrowserItemPtr &item : document->itemsSortedByIndex()) {
            // A bookmark can be made only while the file is there. An item without one keeps its
            // stored path, which is how failedMoveIsReportedWhenOthersSucceed gets an item of the
            // older kind.
            const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(item->storedPath()));
            if (!bookmark.isEmpty()) {
                item->setBookmark(bookmark);
                // The path is cleared so that the item can be found through its bookmark alone.
                // Otherwise a test of a moved file might see the old path.
                item->setStoredPath(QString());
            }
        }
        // Forgets the insertion, so that the first undo in a test reverses the operation under
        // test and not the filling of the catalog.
        if (platform::UndoManager *manager = document->undoManager())
            manager->removeAllActions();
        window.setDocument(document.get());
    }
    // Selects items by their place in the browser's own order.
    void select(std::initializer_list<int> places)
    {
        const QList<TLBrowserItemPtr> items = document->itemsSortedByIndex();
        window.selected.clear();
        for (const int place : places)
            window.selected.append(items.at(place));
    }
    int beeps() const { return window.beeps; }

    // The order of these members matters: files is built on window and window points to the
    // document, so destruction in reverse takes the users away before what they use.
    std::unique_ptr<TLBrowserDocument> document;
    FakeBrowserWindow window;
    TLBrowserFiles files{window};
};

// Gives the same empty result for a missing file and an empty one. The tests compare with text or
// sizes above zero, so a lost file shows as a difference.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the first entry of the shared log as the newest. The log outlives a single test, so a test
// has to read it right after its own operation.
QString newestLogEntry()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

// Compares device numbers, since two different paths may lie on one file system. A path that
// cannot be examined also gives false, so callers check that the second folder is valid first.
bool sameVolume(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev;
}

const QString ratingAttribute = QStringLiteral("com.tessellaray.Tessellaray.Rating");

} // namespace

void TLBrowserFilesTest::initTestCase()
{
    TLError::registerTexts();
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

// Takes three files, one of them already gone, to the trash and back twice. A missing file counts
// as one failure but must not stop the others or keep its item in the catalog.
void TLBrowserFilesTest::trashAndRestoreWithUndoAndRedo()
{
    // In the home folder, so the files go to the home trash on the same volume.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    const QString first = makeFile(dir.filePath(QStringLiteral("one.jpg")), "one");
    const QString second = makeFile(dir.filePath(QStringLiteral("two.jpg")), "two");
    const QString third = makeFile(dir.filePath(QStringLiteral("three.jpg")), "three");
    Browser browser({first, second, third});
    platform::UndoManager *undo = browser.document->undoManager();
    // Removed after the fixture made its bookmark, so this item looks like the others until its
    // file is needed.
    QVERIFY(QFile::remove(second));
    browser.select({0, 1, 2});

    // The grid hears of the removal once the items have left the catalog.
    QList<qsizetype> catalogWhenTold;
    QList<TLBrowserItemPtr> removed;
    QObject::connect(&browser.files, &TLBrowserFiles::itemsRemoved, &browser.files,
                     [&](const QList<TLBrowserItemPtr> &items) {
                         catalogWhenTold.append(browser.document->items().size());
                         removed = items;
                     });
    // Copied before the operation, because the window's selection may no longer name these items
    // once they have left the catalog.
    const QList<TLBrowserItemPtr> selected = browser.window.selected;
    browser.files.trashSelection();
    QVERIFY(!QFile::exists(first) && !QFile::exists(third));
    QCOMPARE(browser.beeps(), 1);
    QVERIFY(browser.document->items().isEmpty());
    // A list with the single value 0 proves two things at once: the signal came exactly once, and
    // the catalog was already empty by then.
    QCOMPARE(catalogWhenTold, QList<qsizetype>{0});
    QCOMPARE(removed, selected);
    QCOMPARE(undo->undoActionName(), QStringLiteral("Move Files to Trash"));

    undo->undo();
    QCOMPARE(contents(first), QByteArray("one"));
    QCOMPARE(contents(third), QByteArray("three"));
    QVERIFY(!QFile::exists(second));
    // The item without a file is the one failure.
    QCOMPARE(browser.beeps(), 2);
    // Undo brings back the item of the missing file too. The catalog returns to its former state
    // even where the disk cannot.
    QCOMPARE(browser.document->items().size(), 3);
    // Nothing of the two files is left in the trash.
    const QDir info(platform::Trash::homeTrashPath() + QStringLiteral("/info"));
    // The trash keeps a description for each trashed file in its info folder. One left behind
    // after a restore would list a file that is no longer there.
    QVERIFY(info.entryList({QStringLiteral("one*"), QStringLiteral("three*")}, QDir::Files).isEmpty());

    undo->redo();
    QVERIFY(!QFile::exists(first) && !QFile::exists(third));
    QVERIFY(browser.document->items().isEmpty());
    // The second undo shows that redo stored the new places in the trash. Files trashed again need
    // not get the names they had the first time.
    undo->undo();
    QCOMPARE(contents(first), QByteArray("one"));
    QCOMPARE(browser.document->items().size(), 3);
}

// Two restores fail for different reasons: the place of one file is taken by a newer file, and the
// folder of the other is gone. The first must not overwrite and the second must not recreate the
// folder.
void TLBrowserFilesTest::restoreLeavesTakenAndVanishedPlacesAlone()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    const QString kept = makeFile(dir.filePath(QStringLiteral("a/kept.jpg")), "kept");
    const QString taken = makeFile(dir.filePath(QStringLiteral("a/taken.jpg")), "taken");
    const QString lost = makeFile(dir.filePath(QStringLiteral("b/lost.jpg")), "lost");
    Browser browser({kept, taken, lost});
    browser.select({0, 1, 2});
    browser.files.trashSelection();
    QCOMPARE(browser.beeps(), 0);
    makeFile(taken, "newer");
    QVERIFY(QDir(dir.filePath(QStringLiteral("b"))).removeRecursively());

    browser.document->undoManager()->undo();
    // Two files failed, but the person hears a single beep for the whole undo.
    QCOMPARE(browser.beeps(), 1);
    QCOMPARE(contents(kept), QByteArray("kept"));
    QCOMPARE(contents(taken), QByteArray("newer"));
    QVERIFY(!QFile::exists(lost));
    // The two that could not come back are still in the trash, not lost.
    const QDir files(platform::Trash::homeTrashPath() + QStringLiteral("/files"));
    // The pattern ends in a star because a file may get another name in the trash when its own is
    // already in use there.
    QVERIFY(!files.entryList({QStringLiteral("taken*")}, QDir::Files).isEmpty());
    QVERIFY(!files.entryList({QStringLiteral("lost*")}, QDir::Files).isEmpty());
    QCOMPARE(browser.document->items().size(), 3);
}

// Each row breaks one condition that is checked before the first file moves.
void TLBrowserFilesTest::moveChecksStopEverything_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no folder") << "none";
    QTest::newRow("folder that does not exist") << "missing";
    QTest::newRow("name in the folder already") << "clash";
    QTest::newRow("two files of one name") << "twins";
    QTest::newRow("all in the folder already") << "there";
}

// The checks cover the whole selection. In the clash row other.jpg could move without trouble, but
// it has to stay because photo.jpg cannot. A move that stopped halfway would leave the selection
// split between two folders.
void TLBrowserFilesTest::moveChecksStopEverything()
{
    QFETCH(QString, setup);
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(to));
    const QString first = makeFile(dir.filePath(QStringLiteral("a/photo.jpg")), "a");
    // For twins both files are called photo.jpg and the destination is empty, so the clash is only
    // between the selected files. For there the second file starts out in the destination and is
    // selected alone.
    const QString second = makeFile(setup == QLatin1String("twins") ? dir.filePath(QStringLiteral("b/photo.jpg"))
                                    : setup == QLatin1String("there") ? to + QStringLiteral("/other.jpg")
                                                                      : dir.filePath(QStringLiteral("b/other.jpg")),
                                    "b");
    QStringList files{first, second};
    if (setup == QLatin1String("there"))
        files = {second};
    if (setup == QLatin1String("clash"))
        makeFile(to + QStringLiteral("/photo.jpg"), "in the way");
    Browser browser(files);
    browser.select(setup == QLatin1String("there") ? std::initializer_list<int>{0} : std::initializer_list<int>{0, 1});
    // Listing the names before and after also catches a file that was copied and left behind,
    // which checking the originals would miss.
    const QStringList before = QDir(to).entryList(QDir::Files);

    const QString folder = setup == QLatin1String("none") ? QString()
                           : setup == QLatin1String("missing") ? dir.filePath(QStringLiteral("nowhere"))
                                                               : to;
    browser.files.moveSelectionToFolder(folder);
    QCOMPARE(browser.beeps(), 1);
    QCOMPARE(QDir(to).entryList(QDir::Files), before);
    for (const QString &file : files)
        QVERIFY(QFile::exists(file));
    if (setup == QLatin1String("clash"))
        QCOMPARE(contents(to + QStringLiteral("/photo.jpg")), QByteArray("in the way"));
}

// Source and destination share one temporary folder and so one volume, where files are moved and
// not copied. The destination is deeper than the sources, so an item cannot be found again by
// looking near its old folder.
void TLBrowserFilesTest::moveWithinTheVolumeFollowsTheFiles()
{
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("far/away/to"));
    QVERIFY(QDir().mkpath(to));
    const QString first = makeFile(dir.filePath(QStringLiteral("a/one.jpg")), "one");
    const QString second = makeFile(dir.filePath(QStringLiteral("b/two.jpg")), "two");
    Browser browser({first, second});
    browser.select({0, 1});

    browser.files.moveSelectionToFolder(to);
    QCOMPARE(browser.beeps(), 0);
    QVERIFY(!QFile::exists(first) && !QFile::exists(second));
    QCOMPARE(contents(to + QStringLiteral("/one.jpg")), QByteArray("one"));
    // The items stand for the files at their new place, however far they went.
    QStringList resolved;
    for (const TLBrowserItemPtr &item : browser.document->itemsSortedByIndex())
        resolved.append(browser.files.resolvedPathOfItem(*item));
    QCOMPARE(resolved, QStringList({to + QStringLiteral("/one.jpg"), to + QStringLiteral("/two.jpg")}));
}

void TLBrowserFilesTest::failedMoveIsReportedWhenOthersSucceed()
{
    // An item of an older browser whose file on the destination's volume vanished fails its
    // move; the file from another volume is copied after it. The copy's success must not hide
    // the failure.
    QTemporaryDir dir;
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tl-files-XXXXXX"));
    if (!elsewhere.isValid() || sameVolume(dir.path(), elsewhere.path()))
        QSKIP("no second volume");
    const QString to = elsewhere.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(to));
    // This file is not created, so the fixture cannot make a bookmark and the item keeps its
    // stored path. That path points to the destination's volume, which makes it a move, while
    // copied.jpg needs a copy.
    const QString vanished = elsewhere.filePath(QStringLiteral("from/gone.jpg"));
    const QString copied = makeFile(dir.filePath(QStringLiteral("copied.jpg")), "copied");
    Browser browser({vanished, copied});
    browser.select({0, 1});

    browser.files.moveSelectionToFolder(to);
    // The beep belongs to the failed move. Unlike the checks before a move, a failure during the
    // work does not hold back the remaining file.
    QCOMPARE(browser.beeps(), 1);
    QCOMPARE(contents(to + QStringLiteral("/copied.jpg")), QByteArray("copied"));
    QCOMPARE(contents(copied), QByteArray("copied"));
}

// Between volumes the operation is a copy: the original stays, and the item goes on standing for
// it. The copy must match in content, modification date and attributes.
void TLBrowserFilesTest::copyToAnotherVolumeKeepsOriginalAndAttributes()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tl-files-XXXXXX"));
    if (!elsewhere.isValid() || sameVolume(dir.path(), elsewhere.path()))
        QSKIP("no second volume");
    const QString source = makeFile(dir.filePath(QStringLiteral("photo.jpg")), "photo");
    // Both volumes must support attributes for that part of the test to mean anything. Where one
    // does not, the rest is still checked.
    const bool attributes = platform::ExtendedAttributes::isSupported(source)
                            && platform::ExtendedAttributes::isSupported(elsewhere.path());
    if (attributes)
        QVERIFY(platform::ExtendedAttributes::write(source, ratingAttribute, "4"));
    Browser browser({source});
    browser.select({0});

    browser.files.moveSelectionToFolder(elsewhere.path());
    QCOMPARE(browser.beeps(), 0);
    const QString copy = elsewhere.filePath(QStringLiteral("photo.jpg"));
    QCOMPARE(contents(copy), QByteArray("photo"));
    QCOMPARE(contents(source), QByteArray("photo"));
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    // Comparing optionals keeps a missing attribute apart from an empty one, so a copy that lost
    // the rating fails clearly.
    if (attributes)
        QCOMPARE(platform::ExtendedAttributes::read(copy, ratingAttribute), std::optional<QByteArray>("4"));
    // The item keeps the file at its first place.
    QCOMPARE(browser.files.resolvedPathOfItem(*browser.window.selected.first()), source);
}

// The two rows lie on either side of the limit, one byte apart, so a comparison that is off by one
// fails one of them.
void TLBrowserFilesTest::freeSpaceMarginOnTheDestination_data()
{
    QTest::addColumn<qint64>("lacking");
    QTest::addColumn<bool>("copied");
    QTest::newRow("exactly the size and the margin") << qint64(0) << true;
    QTest::newRow("one byte less") << qint64(1) << false;
}

void TLBrowserFilesTest::freeSpaceMarginOnTheDestination()
{
    QFETCH(qint64, lacking);
    QFETCH(bool, copied);
    ScratchVolume volume("tmpfs", "size=4m");
    if (!volume.isValid())
        QSKIP(volume.skipReason());
    QTemporaryDir dir;
    const qint64 free = QStorageInfo(volume.path()).bytesAvailable();
    // The copy must leave 10240 bytes free. Were 4194304 bytes free, a file of 4184064 would just
    // fit; with lacking at 1 it has 4184065 bytes and is refused. Measuring the free space first
    // keeps this exact whatever the volume uses for itself.
    const qint64 size = free - 10240 + lacking;
    // Guards the next line, which needs a positive size to fill the file.
    QVERIFY(size > 0);
    const QString source = makeFile(dir.filePath(QStringLiteral("movie.mov")), QByteArray(size, 'm'));
    Browser browser({source});
    browser.select({0});

    browser.files.moveSelectionToFolder(volume.path());
    QCOMPARE(QFile::exists(volume.path() + QStringLiteral("/movie.mov")), copied);
    QCOMPARE(contents(source).size(), size);
    // A refused copy has to say why. The text is taken from the error itself, so the test does not
    // depend on its wording.
    if (!copied)
        QCOMPARE(newestLogEntry(), TLError::localizedDescription(TLError::errorWithType(TLError::NoSpaceForFiles)));
}

// Losing attributes is not a failure: the files are copied and there is no beep. The log names
// only the file that had something to lose.
void TLBrowserFilesTest::destinationWithoutAttributesIsLogged()
{
    // ramfs keeps no user attributes, as FAT and some network shares don't.
    ScratchVolume volume("ramfs", {});
    if (!volume.isValid())
        QSKIP(volume.skipReason());
    QTemporaryDir dir;
    const QString rated = makeFile(dir.filePath(QStringLiteral("rated.jpg")), "rated");
    const QString plain = makeFile(dir.filePath(QStringLiteral("plain.jpg")), "plain");
    if (!platform::ExtendedAttributes::isSupported(rated))
        QSKIP("no attributes on the temporary folder");
    // Only this file gets an attribute. Without plain.jpg beside it, the test could not tell a
    // precise entry from one that lists everything copied.
    QVERIFY(platform::ExtendedAttributes::write(rated, ratingAttribute, "5"));
    Browser browser({rated, plain});
    browser.select({0, 1});

    browser.files.moveSelectionToFolder(volume.path());
    QCOMPARE(browser.beeps(), 0);
    QCOMPARE(contents(volume.path() + QStringLiteral("/rated.jpg")), QByteArray("rated"));
    QCOMPARE(contents(volume.path() + QStringLiteral("/plain.jpg")), QByteArray("plain"));
    const QString entry = newestLogEntry();
    QVERIFY2(entry.contains(QStringLiteral("rated.jpg")), qPrintable(entry));
    QVERIFY2(!entry.contains(QStringLiteral("plain.jpg")), qPrintable(entry));
}

void TLBrowserFilesTest::relinkFindsMovedFilesOnAVolume()
{
    QTemporaryDir dir;
    QTemporaryDir volume(QStringLiteral("/dev/shm/tl-relink-XXXXXX"));
    QVERIFY(volume.isValid());
    QStringList paths;
    // The contents have different sizes: five letters repeated 10, 11, 12 and 13 times give 50,
    // 55, 60 and 65 bytes. Each item can therefore match one file at most.
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        paths.append(makeFile(dir.filePath(QString::fromLatin1(name)), QByteArray(name).repeated(10 + paths.size())));
    Browser browser(paths);
    browser.select({0, 1, 2, 3});
    // Two files go to the other volume under new names (a copy with its dates, then the
    // original goes), two are simply gone.
    for (int i : {0, 2}) {
        const QString moved = volume.filePath(QStringLiteral("renamed-%1.jpg").arg(i));
        QVERIFY(QFile::copy(paths.at(i), moved));
        struct stat original;
        QVERIFY(::stat(QFile::encodeName(paths.at(i)).constData(), &original) == 0);
        // A copy gets new dates, so the access and modification times are put back to the
        // nanosecond. Under its new name, the file has only its size, dates and contents left to
        // be recognised by.
        const struct timespec times[2] = {original.st_atim, original.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(moved).constData(), times, 0) == 0);
    }
    for (const QString &path : paths)
        QVERIFY(QFile::remove(path));
    // As the status check marks items whose files are gone.
    for (const TLBrowserItemPtr &item : browser.document->itemsSortedByIndex())
        item->setAvailable(false);
    // Set up before the search starts, so the signal cannot be missed.
    QSignalSpy summary(&browser.files, &TLBrowserFiles::summary);

    browser.files.relinkSelectionOnVolumes({volume.path()});
    // The search runs off the main thread and tells its end later.
    QCOMPARE(summary.count(), 0);
    // This wait runs the event loop, through which the worker's end is delivered; the check before
    // it did not, so it had to see 0.
    QTRY_COMPARE_WITH_TIMEOUT(summary.count(), 1, 20000);
    QCOMPARE(summary.first(), (QVariantList{QStringLiteral("Relinking complete"),
                                            QStringLiteral("2 of 4 item(s) were located and relinked.")}));
    const QList<TLBrowserItemPtr> items = browser.document->itemsSortedByIndex();
    QCOMPARE(browser.files.resolvedPathOfItem(*items.at(0)), volume.filePath(QStringLiteral("renamed-0.jpg")));
    QCOMPARE(browser.files.resolvedPathOfItem(*items.at(2)), volume.filePath(QStringLiteral("renamed-2.jpg")));
    QVERIFY(items.at(0)->available() && items.at(2)->available());
    // An item that was not found stays unresolved and unavailable. It must not be given a file
    // that merely resembles its own.
    QVERIFY(browser.files.resolvedPathOfItem(*items.at(1)).isEmpty());
    QVERIFY(!items.at(1)->available());
    QVERIFY(browser.document->isDocumentEdited());
}

// As the closing table's relink: frames written in one go (one size, and dates that share a
// millisecond), three moved into a tree on the same file system beside other files of the same
// names, the rest deleted. Only the moved files are taken, each by its own item, and one that
// goes again before the search ends is neither relinked nor counted.
void TLBrowserFilesTest::relinkTakesAndCountsOnlyTheMovedFiles()
{
    // Source and tree lie in one temporary folder, so the renames further down keep the same files
    // with their own birth times, unlike the copies of the test before.
    QTemporaryDir dir;
    const QString frames = dir.filePath(QStringLiteral("frames"));
    const QString tree = dir.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(frames) && QDir().mkpath(tree + QStringLiteral("/relinked")));
    QStringList paths;
    for (int frame = 1; frame <= 12; ++frame)
        paths.append(frames + QStringLiteral("/p%1.png").arg(frame, 2, 10, QLatin1Char('0')));
    // Written back to back, as a movie's frames are: neighbours' birth times often share a
    // millisecond.
    for (int i = 0; i < paths.size(); ++i) {
        // The file closes at the end of each round. Its data must be written out before the times
        // are set below, because a later write would change them again.
        QFile file(paths.at(i));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(493, char('a' + i))) == 493);
    }
    // Another run's frames of the same names: one of another size, one of the same size.
    const QStringList others{makeFile(tree + QStringLiteral("/other/p04.png"), QByteArray(472, 'x')),
                             makeFile(tree + QStringLiteral("/other/p05.png"), QByteArray(493, 'y'))};
    struct stat first;
    QVERIFY(::stat(QFile::encodeName(paths.first()).constData(), &first) == 0);
    const struct timespec times[2] = {first.st_atim, first.st_mtim};
    // Gives the frames and the strangers one common access and modification time, so these cannot
    // tell one from another. It is done before the catalog is built, so that the bookmarks record
    // these times.
    for (const QString &path : paths + others)
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    Browser browser(paths);
    browser.select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Each moved frame has deleted neighbours on both sides.
    const QList<int> movedFrames{1, 5, 9};
    QStringList moved;
    for (const int i : movedFrames) {
        moved.append(tree + QStringLiteral("/relinked/") + QFileInfo(paths.at(i)).fileName());
        QVERIFY(QFile::rename(paths.at(i), moved.last()));
    }
    // The moved frames are no longer at their old paths, so only the other nine are removed.
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(movedFrames.contains(i) || QFile::remove(paths.at(i)));
    for (const TLBrowserItemPtr &item : browser.document->itemsSortedByIndex())
        item->setAvailable(false);
    QSignalSpy summary(&browser.files, &TLBrowserFiles::summary);

    browser.files.relinkSelectionOnVolumes({tree});
    // The search of this small tree is over long before this; its end reaches the browser only
    // through the event loop, after the third moved file has gone.
    QThread::msleep(1000);
    // p10 was there for the search but is gone when the result is applied. It must be checked once
    // more at that point, or the summary would say 3.
    QVERIFY(QFile::remove(moved.at(2)));
    QTRY_COMPARE_WITH_TIMEOUT(summary.count(), 1, 20000);
    QCOMPARE(summary.first().at(1).toString(), QStringLiteral("2 of 12 item(s) were located and relinked."));
    const QList<TLBrowserItemPtr> items = browser.document->itemsSortedByIndex();
    for (int i = 0; i < items.size(); ++i) {
        // Only the first two moved frames count as found. Place 5 gives 1, while place 9 gives 2
        // and so becomes -1, the same as a deleted frame.
        const qsizetype found = movedFrames.indexOf(i) < 2 ? movedFrames.indexOf(i) : -1;
        QCOMPARE(browser.files.resolvedPathOfItem(*items.at(i)), found >= 0 ? moved.at(found) : QString());
        QCOMPARE(items.at(i)->available(), found >= 0);
    }
}

// one and two have equal contents, other has the same length of four bytes but different ones, and
// big has another length. Equal size alone must therefore not count as a duplicate.
void TLBrowserFilesTest::duplicatesAreMarked()
{
    QTemporaryDir dir;
    const QString one = makeFile(dir.filePath(QStringLiteral("one.jpg")), "same");
    const QString two = makeFile(dir.filePath(QStringLiteral("two.jpg")), "same");
    const QString other = makeFile(dir.filePath(QStringLiteral("other.jpg")), "diff");
    const QString big = makeFile(dir.filePath(QStringLiteral("big.jpg")), "bigger");
    Browser browser({one, two, other, big});
    // A mark from an earlier search goes.
    browser.document->itemsSortedByIndex().at(3)->setDuplicate(true);
    // Reads the marks at the moment it is called, so the same check can run inside the signal.
    const auto marked = [&browser] {
        QStringList names;
        for (const TLBrowserItemPtr &item : browser.document->itemsSortedByIndex()) {
            if (item->duplicate())
                names.append(item->name());
        }
        return names;
    };
    QStringList markedWhenTold;
    int told = 0;
    // Records the marks while the signal is being delivered, because a listener redrawing the grid
    // at that point must already find them in place.
    QObject::connect(&browser.files, &TLBrowserFiles::duplicatesFound, &browser.files, [&] {
        ++told;
        markedWhenTold = marked();
    });

    browser.files.findDuplicates();
    // The files are read off the main thread; the result comes once they have been.
    QCOMPARE(told, 0);
    QTRY_COMPARE_WITH_TIMEOUT(told, 1, 20000);
    // Both files of the pair are marked, not just the later one, and the old mark on big.jpg is
    // gone.
    QCOMPARE(markedWhenTold, QStringList({QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
}

// One item has a changed file, one has lost its file and one is in order. Only the first may be
// counted, marked and reloaded.
void TLBrowserFilesTest::updateMarksChangedItems()
{
    QTemporaryDir dir;
    const QString changed = makeFile(dir.filePath(QStringLiteral("changed.jpg")), "before");
    const QString missing = makeFile(dir.filePath(QStringLiteral("missing.jpg")), "gone");
    const QString unchanged = makeFile(dir.filePath(QStringLiteral("song.mp3")), "song");
    Browser browser({changed, missing, unchanged});
    const QList<TLBrowserItemPtr> items = browser.document->itemsSortedByIndex();
    // Starts with the marks cleared, so that one set afterwards can only come from the update.
    for (const TLBrowserItemPtr &item : items)
        item->setThumbnailNeedsUpdate(false);
    // A sound has no thumbnail to be at the wrong size: with its date, size and duration (sounds
    // are movie types too) it is in order.
    const QStringList audioTypes = TLOpenTypes::supportedAudioTypes();
    QVERIFY(!audioTypes.isEmpty());
    // Read from the file itself, so the item's date and size agree with the disk and give the
    // update no reason to touch it.
    const TLFileInfo song = TLFileInfo::fileInfoWithPath(unchanged);
    items.at(2)->setValue(QStringLiteral("type"), audioTypes.first());
    items.at(2)->setValue(QStringLiteral("modificationDate"), song.modificationDate());
    items.at(2)->setValue(QStringLiteral("fileSize"), song.fileSize());
    items.at(2)->setValue(QStringLiteral("durationString"), QStringLiteral("0:00:02"));
    QVERIFY(QFile::remove(missing));
    // The new text has 17 bytes where the old one had 6, so the change shows in the size even if
    // both writes fall within the same tick of the clock.
    makeFile(changed, "after, and longer");
    QSignalSpy summary(&browser.files, &TLBrowserFiles::summary);
    QSignalSpy thumbnails(&browser.files, &TLBrowserFiles::thumbnailsNeeded);

    browser.files.updateEligibleItems();
    // Unlike the searches, the update reports before it returns, so no waiting is needed here.
    QCOMPARE(summary.count(), 1);
    QCOMPARE(summary.first(), (QVariantList{QStringLiteral("Update complete"),
                                            QStringLiteral("1 of 3 items needed updating.")}));
    QCOMPARE(thumbnails.count(), 1);
    QCOMPARE(browser.window.reloaded, QList<TLBrowserItemPtr>{items.at(0)});
    QVERIFY(items.at(0)->thumbnailNeedsUpdate());
    QCOMPARE(items.at(0)->fileSize(), quint64(QFileInfo(changed).size()));
    // A missing file gives nothing to draw a thumbnail from, so its item is passed over and not
    // counted as updated.
    QVERIFY(!items.at(1)->thumbnailNeedsUpdate());
    QVERIFY(!items.at(2)->thumbnailNeedsUpdate());
}
