#include "tests/Tessellaray/Browser/TLBrowserControllerFilesTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "tests/Support/ScratchVolume.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tl::test::makeFile;
using tl::test::ScratchVolume;

namespace {

// A browser window that counts its beeps instead of sounding them.
class CountingBrowserController : public TLBrowserController
{
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// A browser of the files, each item with a bookmark, shown in a window that counts beeps.
CountingBrowserController *browserWithFiles(const QStringList &paths)
{
    auto *document = new TLBrowserDocument;
    QList<QVariantMap> records;
    for (const QString &path : paths)
        records.append({{QStringLiteral("path"), path}, {QStringLiteral("size"), QFileInfo(path).size()}});
    document->insertFileItems(records, 0);
    for (const TLBrowserItemPtr &item : document->itemsSortedByIndex()) {
        const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(item->storedPath()));
        if (!bookmark.isEmpty()) {
            item->setBookmark(bookmark);
            item->setStoredPath(QString());
        }
    }
    if (platform::UndoManager *manager = document->undoManager())
        manager->removeAllActions();
    TLDocumentController::sharedDocumentController()->addDocument(document);
    auto *controller = new CountingBrowserController;
    controller->setShouldCascadeWindows(false);
    document->addWindowController(controller);
    controller->window();
    return controller;
}

// Selects items by their place in the browser's own order.
void select(TLBrowserController *controller, std::initializer_list<int> places)
{
    const QList<TLBrowserItemPtr> items = controller->browserDocument()->itemsSortedByIndex();
    QList<platform::KeyValueObject> chosen;
    for (const int place : places)
        chosen.append(items.at(place));
    controller->itemController()->setSelectedObjects(chosen);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString newestLogEntry()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

bool sameVolume(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev;
}

const QString ratingAttribute = QStringLiteral("com.tessellaray.Tessellaray.Rating");

} // namespace

void TLBrowserControllerFilesTest::initTestCase()
{
    TLError::registerTexts();
    QVERIFY(TLDocumentController::sharedDocumentController());
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserControllerFilesTest::cleanup()
{
    platform::Alert::setTestResponder(nullptr);
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

void TLBrowserControllerFilesTest::trashAndRestoreWithUndoAndRedo()
{
    // In the home folder, so the files go to the home trash on the same volume.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    const QString first = makeFile(dir.filePath(QStringLiteral("one.jpg")), "one");
    const QString second = makeFile(dir.filePath(QStringLiteral("two.jpg")), "two");
    const QString third = makeFile(dir.filePath(QStringLiteral("three.jpg")), "three");
    CountingBrowserController *controller = browserWithFiles({first, second, third});
    platform::UndoManager *undo = controller->browserDocument()->undoManager();
    QVERIFY(QFile::remove(second));
    select(controller, {0, 1, 2});

    controller->moveFileToTrash(nullptr);
    QVERIFY(!QFile::exists(first) && !QFile::exists(third));
    QCOMPARE(controller->beeps, 1);
    QVERIFY(controller->browserDocument()->items().isEmpty());
    QVERIFY(controller->arrangedItems().isEmpty());
    QCOMPARE(undo->undoActionName(), QStringLiteral("Move Files to Trash"));

    undo->undo();
    QCOMPARE(contents(first), QByteArray("one"));
    QCOMPARE(contents(third), QByteArray("three"));
    QVERIFY(!QFile::exists(second));
    // The item without a file is the one failure.
    QCOMPARE(controller->beeps, 2);
    QCOMPARE(controller->arrangedItems().size(), 3);
    // Nothing of the two files is left in the trash.
    const QDir info(platform::Trash::homeTrashPath() + QStringLiteral("/info"));
    QVERIFY(info.entryList({QStringLiteral("one*"), QStringLiteral("three*")}, QDir::Files).isEmpty());

    undo->redo();
    QVERIFY(!QFile::exists(first) && !QFile::exists(third));
    QVERIFY(controller->arrangedItems().isEmpty());
    undo->undo();
    QCOMPARE(contents(first), QByteArray("one"));
    QCOMPARE(controller->arrangedItems().size(), 3);
}

void TLBrowserControllerFilesTest::restoreLeavesTakenAndVanishedPlacesAlone()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    const QString kept = makeFile(dir.filePath(QStringLiteral("a/kept.jpg")), "kept");
    const QString taken = makeFile(dir.filePath(QStringLiteral("a/taken.jpg")), "taken");
    const QString lost = makeFile(dir.filePath(QStringLiteral("b/lost.jpg")), "lost");
    CountingBrowserController *controller = browserWithFiles({kept, taken, lost});
    select(controller, {0, 1, 2});
    controller->moveFileToTrash(nullptr);
    QCOMPARE(controller->beeps, 0);
    makeFile(taken, "newer");
    QVERIFY(QDir(dir.filePath(QStringLiteral("b"))).removeRecursively());

    controller->browserDocument()->undoManager()->undo();
    QCOMPARE(controller->beeps, 1);
    QCOMPARE(contents(kept), QByteArray("kept"));
    QCOMPARE(contents(taken), QByteArray("newer"));
    QVERIFY(!QFile::exists(lost));
    // The two that could not come back are still in the trash, not lost.
    const QDir files(platform::Trash::homeTrashPath() + QStringLiteral("/files"));
    QVERIFY(!files.entryList({QStringLiteral("taken*")}, QDir::Files).isEmpty());
    QVERIFY(!files.entryList({QStringLiteral("lost*")}, QDir::Files).isEmpty());
    QCOMPARE(controller->arrangedItems().size(), 3);
}

void TLBrowserControllerFilesTest::moveChecksStopEverything_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no folder") << "none";
    QTest::newRow("folder that does not exist") << "missing";
    QTest::newRow("name in the folder already") << "clash";
    QTest::newRow("two files of one name") << "twins";
    QTest::newRow("all in the folder already") << "there";
}

void TLBrowserControllerFilesTest::moveChecksStopEverything()
{
    QFETCH(QString, setup);
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(to));
    const QString first = makeFile(dir.filePath(QStringLiteral("a/photo.jpg")), "a");
    const QString second = makeFile(setup == QLatin1String("twins") ? dir.filePath(QStringLiteral("b/photo.jpg"))
                                    : setup == QLatin1String("there") ? to + QStringLiteral("/other.jpg")
                                                                      : dir.filePath(QStringLiteral("b/other.jpg")),
                                    "b");
    QStringList files{first, second};
    if (setup == QLatin1String("there"))
        files = {second};
    if (setup == QLatin1String("clash"))
        makeFile(to + QStringLiteral("/photo.jpg"), "in the way");
    CountingBrowserController *controller = browserWithFiles(files);
    select(controller, setup == QLatin1String("there") ? std::initializer_list<int>{0} : std::initializer_list<int>{0, 1});
    const QStringList before = QDir(to).entryList(QDir::Files);

    const QString folder = setup == QLatin1String("none") ? QString()
                           : setup == QLatin1String("missing") ? dir.filePath(QStringLiteral("nowhere"))
                                                               : to;
    controller->moveSelectionToFolder(folder);
    QCOMPARE(controller->beeps, 1);
    QCOMPARE(QDir(to).entryList(QDir::Files), before);
    for (const QString &file : files)
        QVERIFY(QFile::exists(file));
    if (setup == QLatin1String("clash"))
        QCOMPARE(contents(to + QStringLiteral("/photo.jpg")), QByteArray("in the way"));
}

void TLBrowserControllerFilesTest::moveWithinTheVolumeFollowsTheFiles()
{
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("far/away/to"));
    QVERIFY(QDir().mkpath(to));
    const QString first = makeFile(dir.filePath(QStringLiteral("a/one.jpg")), "one");
    const QString second = makeFile(dir.filePath(QStringLiteral("b/two.jpg")), "two");
    CountingBrowserController *controller = browserWithFiles({first, second});
    select(controller, {0, 1});

    controller->moveSelectionToFolder(to);
    QCOMPARE(controller->beeps, 0);
    QVERIFY(!QFile::exists(first) && !QFile::exists(second));
    QCOMPARE(contents(to + QStringLiteral("/one.jpg")), QByteArray("one"));
    // The items stand for the files at their new place, however far they went.
    QStringList resolved;
    for (const TLBrowserItemPtr &item : controller->browserDocument()->itemsSortedByIndex())
        resolved.append(controller->resolvedPathOfItem(*item));
    QCOMPARE(resolved, QStringList({to + QStringLiteral("/one.jpg"), to + QStringLiteral("/two.jpg")}));
}

void TLBrowserControllerFilesTest::failedMoveIsReportedWhenOthersSucceed()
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
    const QString vanished = elsewhere.filePath(QStringLiteral("from/gone.jpg"));
    const QString copied = makeFile(dir.filePath(QStringLiteral("copied.jpg")), "copied");
    CountingBrowserController *controller = browserWithFiles({vanished, copied});
    select(controller, {0, 1});

    controller->moveSelectionToFolder(to);
    QCOMPARE(controller->beeps, 1);
    QCOMPARE(contents(to + QStringLiteral("/copied.jpg")), QByteArray("copied"));
    QCOMPARE(contents(copied), QByteArray("copied"));
}

void TLBrowserControllerFilesTest::copyToAnotherVolumeKeepsOriginalAndAttributes()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tl-files-XXXXXX"));
    if (!elsewhere.isValid() || sameVolume(dir.path(), elsewhere.path()))
        QSKIP("no second volume");
    const QString source = makeFile(dir.filePath(QStringLiteral("photo.jpg")), "photo");
    const bool attributes = platform::ExtendedAttributes::isSupported(source)
                            && platform::ExtendedAttributes::isSupported(elsewhere.path());
    if (attributes)
        QVERIFY(platform::ExtendedAttributes::write(source, ratingAttribute, "4"));
    CountingBrowserController *controller = browserWithFiles({source});
    select(controller, {0});

    controller->moveSelectionToFolder(elsewhere.path());
    QCOMPARE(controller->beeps, 0);
    const QString copy = elsewhere.filePath(QStringLiteral("photo.jpg"));
    QCOMPARE(contents(copy), QByteArray("photo"));
    QCOMPARE(contents(source), QByteArray("photo"));
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    if (attributes)
        QCOMPARE(platform::ExtendedAttributes::read(copy, ratingAttribute), std::optional<QByteArray>("4"));
    // The item keeps the file at its first place.
    QCOMPARE(controller->resolvedPathOfItem(*controller->selectedItems().first()), source);
}

void TLBrowserControllerFilesTest::freeSpaceMarginOnTheDestination_data()
{
    QTest::addColumn<qint64>("lacking");
    QTest::addColumn<bool>("copied");
    QTest::newRow("exactly the size and the margin") << qint64(0) << true;
    QTest::newRow("one byte less") << qint64(1) << false;
}

void TLBrowserControllerFilesTest::freeSpaceMarginOnTheDestination()
{
    QFETCH(qint64, lacking);
    QFETCH(bool, copied);
    ScratchVolume volume("tmpfs", "size=4m");
    if (!volume.isValid())
        QSKIP(volume.skipReason());
    QTemporaryDir dir;
    const qint64 free = QStorageInfo(volume.path()).bytesAvailable();
    const qint64 size = free - 10240 + lacking;
    QVERIFY(size > 0);
    const QString source = makeFile(dir.filePath(QStringLiteral("movie.mov")), QByteArray(size, 'm'));
    CountingBrowserController *controller = browserWithFiles({source});
    select(controller, {0});

    controller->moveSelectionToFolder(volume.path());
    QCOMPARE(QFile::exists(volume.path() + QStringLiteral("/movie.mov")), copied);
    QCOMPARE(contents(source).size(), size);
    if (!copied)
        QCOMPARE(newestLogEntry(), TLError::localizedDescription(TLError::errorWithType(TLError::NoSpaceForFiles)));
}

void TLBrowserControllerFilesTest::destinationWithoutAttributesIsLogged()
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
    QVERIFY(platform::ExtendedAttributes::write(rated, ratingAttribute, "5"));
    CountingBrowserController *controller = browserWithFiles({rated, plain});
    select(controller, {0, 1});

    controller->moveSelectionToFolder(volume.path());
    QCOMPARE(controller->beeps, 0);
    QCOMPARE(contents(volume.path() + QStringLiteral("/rated.jpg")), QByteArray("rated"));
    QCOMPARE(contents(volume.path() + QStringLiteral("/plain.jpg")), QByteArray("plain"));
    const QString entry = newestLogEntry();
    QVERIFY2(entry.contains(QStringLiteral("rated.jpg")), qPrintable(entry));
    QVERIFY2(!entry.contains(QStringLiteral("plain.jpg")), qPrintable(entry));
}

void TLBrowserControllerFilesTest::relinkFindsMovedFilesOnAVolume()
{
    QTemporaryDir dir;
    QTemporaryDir volume(QStringLiteral("/dev/shm/tl-relink-XXXXXX"));
    QVERIFY(volume.isValid());
    QStringList paths;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        paths.append(makeFile(dir.filePath(QString::fromLatin1(name)), QByteArray(name).repeated(10 + paths.size())));
    CountingBrowserController *controller = browserWithFiles(paths);
    select(controller, {0, 1, 2, 3});
    // Two files go to the other volume under new names (a copy with its dates, then the
    // original goes), two are simply gone.
    for (int i : {0, 2}) {
        const QString moved = volume.filePath(QStringLiteral("renamed-%1.jpg").arg(i));
        QVERIFY(QFile::copy(paths.at(i), moved));
        struct stat original;
        QVERIFY(::stat(QFile::encodeName(paths.at(i)).constData(), &original) == 0);
        const struct timespec times[2] = {original.st_atim, original.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(moved).constData(), times, 0) == 0);
    }
    for (const QString &path : paths)
        QVERIFY(QFile::remove(path));
    // As the status check marks items whose files are gone.
    for (const TLBrowserItemPtr &item : controller->browserDocument()->itemsSortedByIndex())
        item->setAvailable(false);
    QString information;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        information = alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });

    controller->relinkSelectionOnVolumes({volume.path()});
    // The search runs off the main thread and tells its end later.
    QVERIFY(information.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!information.isEmpty(), 20000);
    QCOMPARE(information, QStringLiteral("Relinking complete|2 of 4 item(s) were located and relinked."));
    const QList<TLBrowserItemPtr> items = controller->browserDocument()->itemsSortedByIndex();
    QCOMPARE(controller->resolvedPathOfItem(*items.at(0)), volume.filePath(QStringLiteral("renamed-0.jpg")));
    QCOMPARE(controller->resolvedPathOfItem(*items.at(2)), volume.filePath(QStringLiteral("renamed-2.jpg")));
    QVERIFY(items.at(0)->available() && items.at(2)->available());
    QVERIFY(controller->resolvedPathOfItem(*items.at(1)).isEmpty());
    QVERIFY(!items.at(1)->available());
    QVERIFY(controller->browserDocument()->isDocumentEdited());
}

void TLBrowserControllerFilesTest::duplicatesAreShownSortedBySize()
{
    QTemporaryDir dir;
    const QString one = makeFile(dir.filePath(QStringLiteral("one.jpg")), "same");
    const QString two = makeFile(dir.filePath(QStringLiteral("two.jpg")), "same");
    const QString other = makeFile(dir.filePath(QStringLiteral("other.jpg")), "diff");
    const QString big = makeFile(dir.filePath(QStringLiteral("big.jpg")), "bigger");
    CountingBrowserController *controller = browserWithFiles({one, two, other, big});
    controller->setSortCriterion(5);

    controller->displayDuplicates(nullptr);
    // The files are read off the main thread; the result is shown once they have been.
    QVERIFY(!controller->showingSearchResults());
    QTRY_VERIFY_WITH_TIMEOUT(controller->showingSearchResults(), 20000);
    QStringList shown;
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        shown.append(item->name());
    shown.sort();
    QCOMPARE(shown, QStringList({QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    QCOMPARE(controller->sortCriterion(), 7);
    controller->clearSearchResults(nullptr);
    QCOMPARE(controller->sortCriterion(), 5);
    QCOMPARE(controller->arrangedItems().size(), 4);
}

void TLBrowserControllerFilesTest::updateMarksChangedItems()
{
    QTemporaryDir dir;
    const QString changed = makeFile(dir.filePath(QStringLiteral("changed.jpg")), "before");
    const QString missing = makeFile(dir.filePath(QStringLiteral("missing.jpg")), "gone");
    const QString unchanged = makeFile(dir.filePath(QStringLiteral("song.mp3")), "song");
    CountingBrowserController *controller = browserWithFiles({changed, missing, unchanged});
    const QList<TLBrowserItemPtr> items = controller->browserDocument()->itemsSortedByIndex();
    for (const TLBrowserItemPtr &item : items)
        item->setThumbnailNeedsUpdate(false);
    // A sound has no thumbnail to be at the wrong size: with its date, size and duration (sounds
    // are movie types too) it is in order.
    const QStringList audioTypes = TLOpenTypes::supportedAudioTypes();
    QVERIFY(!audioTypes.isEmpty());
    const TLFileInfo song = TLFileInfo::fileInfoWithPath(unchanged);
    items.at(2)->setValue(QStringLiteral("type"), audioTypes.first());
    items.at(2)->setValue(QStringLiteral("modificationDate"), song.modificationDate());
    items.at(2)->setValue(QStringLiteral("fileSize"), song.fileSize());
    items.at(2)->setValue(QStringLiteral("durationString"), QStringLiteral("0:00:02"));
    QVERIFY(QFile::remove(missing));
    makeFile(changed, "after, and longer");
    QString information;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        information = alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });

    controller->updateEligibleItems(nullptr);
    QCOMPARE(information, QStringLiteral("Update complete|1 of 3 items needed updating."));
    QVERIFY(items.at(0)->thumbnailNeedsUpdate());
    QCOMPARE(items.at(0)->fileSize(), quint64(QFileInfo(changed).size()));
    QVERIFY(!items.at(1)->thumbnailNeedsUpdate());
    QVERIFY(!items.at(2)->thumbnailNeedsUpdate());
}
