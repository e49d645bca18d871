/*
 * Runs the browser's file commands (trash, duplicates, delete, update) by name through
 * performAction on real files. The fixture builds a document whose items find their files by
 * bookmark, empties its undo stack and shows it in a controller that counts beeps, which is how
 * the trash test sees a failure. Checks then compare the disk with the items the window still
 * arranges, before and after undo where the command has one. Documents are closed between tests by
 * cleanup.
 */
#include "tests/Tessellaray/Browser/TLBrowserControllerFilesTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using tl::test::makeFile;

namespace {

// A browser window that counts its beeps instead of sounding them.
class CountingBrowserController : public TLBrowserController
{
public:
    // Runs on over a whole test, so later checks expect the sum and not the beeps of the last
    // command.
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
        // Where a bookmark could be made, the stored path is cleared, so the commands have to find
        // the file through the bookmark. Without one the path stays, as the item would otherwise
        // have nothing to lead to its file.
        if (!bookmark.isEmpty()) {
            item->setBookmark(bookmark);
            item->setStoredPath(QString());
        }
    }
    // Building the document may have registered undo steps. With those gone, the first undo() in a
    // test reverts the command under test.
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

// A file that cannot be opened gives an empty array, so the tests put text in their files to tell
// a restored one from a missing one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    // Comes first, as the responder refers to locals of a test that has ended, and closing a
    // document could still raise an alert.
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
    // The file goes before the command runs, so two of the three can be moved to the trash. The
    // item still leaves the browser with the others, and the one failure costs one beep.
    QVERIFY(QFile::remove(second));
    select(controller, {0, 1, 2});

    QVERIFY(controller->performAction(QStringLiteral("moveFileToTrash:"), nullptr));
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

void TLBrowserControllerFilesTest::duplicatesAreShownSortedBySize()
{
    QTemporaryDir dir;
    const QString one = makeFile(dir.filePath(QStringLiteral("one.jpg")), "same");
    const QString two = makeFile(dir.filePath(QStringLiteral("two.jpg")), "same");
    // As long as the two duplicates, 4 bytes, but with other contents, so a comparison by size
    // alone would wrongly include it. The 6 bytes of big.jpg already differ in length.
    const QString other = makeFile(dir.filePath(QStringLiteral("other.jpg")), "diff");
    const QString big = makeFile(dir.filePath(QStringLiteral("big.jpg")), "bigger");
    CountingBrowserController *controller = browserWithFiles({one, two, other, big});
    // Set to a value unlike the one the results use: the criterion goes from 5 to 7 while they are
    // shown, and clearing them must bring 5 back.
    controller->arrangement()->setSortCriterion(5);

    QVERIFY(controller->performAction(QStringLiteral("displayDuplicates:"), nullptr));
    // The files are read off the main thread; the result is shown once they have been.
    QVERIFY(!controller->arrangement()->showingSearchResults());
    // Runs the event loop while it waits, which lets the result from the other thread arrive.
    QTRY_VERIFY_WITH_TIMEOUT(controller->arrangement()->showingSearchResults(), 20000);
    QStringList shown;
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        shown.append(item->name());
    shown.sort();
    QCOMPARE(shown, QStringList({QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    QCOMPARE(controller->arrangement()->sortCriterion(), 7);
    controller->arrangement()->clearSearchResults();
    QCOMPARE(controller->arrangement()->sortCriterion(), 5);
    QCOMPARE(controller->arrangedItems().size(), 4);
}

void TLBrowserControllerFilesTest::deleteAndSummariesFromTheMenus()
{
    QTemporaryDir dir;
    const QString kept = makeFile(dir.filePath(QStringLiteral("kept.jpg")), "kept");
    const QString removed = makeFile(dir.filePath(QStringLiteral("removed.jpg")), "removed");
    CountingBrowserController *controller = browserWithFiles({kept, removed});
    select(controller, {1});
    QVERIFY(controller->performAction(QStringLiteral("delete:"), nullptr));
    // The item leaves the grid; its file stays.
    QCOMPARE(controller->arrangedItems().size(), 1);
    QCOMPARE(controller->arrangedItems().first()->name(), QStringLiteral("kept.jpg"));
    QVERIFY(QFile::exists(removed));

    // A command that tells its result does so in a sheet on the window.
    QString information;
    // Answers the sheet in the user's place and keeps its two texts, joined by a bar so that one
    // string holds both.
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        information = alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });
    QVERIFY(controller->performAction(QStringLiteral("updateEligibleItems:"), nullptr));
    // The delete left one item, hence the total of 1. How many items needed updating is left open,
    // so just the start and the end are compared.
    QVERIFY2(information.startsWith(QStringLiteral("Update complete|")) &&
                 information.endsWith(QStringLiteral(" of 1 items needed updating.")),
             qPrintable(information));
}
