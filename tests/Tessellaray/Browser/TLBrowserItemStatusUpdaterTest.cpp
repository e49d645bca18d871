/*
 * Checks how the updater splits a browser's items into status operations and what becomes of the
 * results. The operations run in the updater's queue, and their results come back under a
 * notification name that holds the document's ID; then the items change and the window reloads
 * them. As this is asynchronous, the tests poll with QTRY_COMPARE for what should arrive and wait
 * a fixed time for what should not.
 */
#include "tests/Tessellaray/Browser/TLBrowserItemStatusUpdaterTest.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemStatusUpdater.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"
#include "tests/Tessellaray/Browser/FakeBrowserWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A browser of count items whose files do not exist.
std::unique_ptr<TLBrowserDocument> browserOfMissingFiles(int count)
{
    // Missing files make a check visible: the items start out available and turn unavailable once
    // a result is stored.
    auto document = std::make_unique<TLBrowserDocument>();
    QList<QVariantMap> files;
    for (int i = 0; i < count; ++i)
        files.append({{QStringLiteral("path"), QStringLiteral("/nowhere/%1.jpg").arg(i)}});
    document->insertFileItems(files, 0);
    return document;
}

// A window showing the document's items, with its updater receiving that document's results.
struct CheckedWindow
{
    explicit CheckedWindow(TLBrowserDocument *document) : updater(window)
    {
        window.setDocument(document);
        updater.setDocument(document);
    }
    // Declared before the updater, which is constructed from it and so is also destroyed first.
    FakeBrowserWindow window;
    TLBrowserItemStatusUpdater updater;
};

} // namespace

void TLBrowserItemStatusUpdaterTest::visibleItemsFirstThenTwelveBatches_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QList<int>>("sizes");

    // Items on screen form one operation; the rest is cut into batches of rest / 12, rounded down.
    // 20 / 12 gives 1, hence twenty batches of one; 29 / 12 gives 2, hence fourteen pairs and a
    // single item. There can thus be more than twelve batches.
    QTest::newRow("25 items, 5 on screen") << 25 << 5 << (QList<int>{5} + QList<int>(20, 1));
    QTest::newRow("240 items, none on screen") << 240 << 0 << QList<int>(12, 20);
    QTest::newRow("30 items, the rest left over") << 30 << 0 << (QList<int>(15, 2));
    QTest::newRow("29 items, a short last batch") << 29 << 0 << (QList<int>(14, 2) + QList<int>{1});
}

void TLBrowserItemStatusUpdaterTest::visibleItemsFirstThenTwelveBatches()
{
    QFETCH(int, count);
    QFETCH(int, visible);
    QFETCH(QList<int>, sizes);

    std::unique_ptr<TLBrowserDocument> document = browserOfMissingFiles(count);
    CheckedWindow checked(document.get());
    FakeBrowserWindow &window = checked.window;
    TLBrowserItemStatusUpdater &updater = checked.updater;
    // The last items are on screen, so plain index order would not put them first. With visible 0,
    // mid starts at the end and gives an empty list.
    window.visible = document->itemsSortedByIndex().mid(count - visible);

    const QList<std::shared_ptr<TLItemStatusOperation>> operations = updater.itemStatusNeedsUpdate();
    QList<int> actual;
    for (const auto &operation : operations)
        actual.append(int(operation->items().size()));
    QCOMPARE(actual, sizes);
    QCOMPARE(operations.first()->queuePriority(),
             visible ? platform::Operation::Priority::VeryHigh : platform::Operation::Priority::Normal);
    QCOMPARE(operations.last()->queuePriority(), platform::Operation::Priority::Normal);
    // The visible ones are the first operation's; every item is asked about once.
    QSet<quint32> asked;
    for (const auto &operation : operations) {
        for (const TLItemStatusOperation::Request &item : operation->items())
            asked.insert(item.itemID);
    }
    // The sizes compared above add up to count, so this many different IDs means no item is
    // missing or repeated.
    QCOMPARE(asked.size(), count);
    if (visible)
        QCOMPARE(operations.first()->items().first().itemID, window.visible.first()->ID());
    const TLItemStatusOperation::Options options = updater.operationOptions();
    QCOMPARE(options.notificationName,
             QStringLiteral("TLBrowserItemStatusOperationDidEnd-%1").arg(document->documentID()));
    QVERIFY(operations.first()->options().wantsVolumes && operations.first()->options().wantsDisplayPaths);
    QVERIFY(options.basePath.isEmpty()); // an untitled browser has no file
    // Lets the operations finish before the window and the document are destroyed.
    updater.queue().waitUntilAllOperationsAreFinished();
}

void TLBrowserItemStatusUpdaterTest::resultsAreStoredInTheItems()
{
    QTemporaryDir dir;
    QFile present(dir.filePath(QStringLiteral("here.jpg")));
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.close();
    TLBrowserDocument document;
    document.insertFileItems({{{QStringLiteral("path"), present.fileName()}},
                              {{QStringLiteral("path"), dir.filePath(QStringLiteral("gone.jpg"))}},
                              {{QStringLiteral("type"), QStringLiteral("jpg")}}},
                             0);
    const QList<TLBrowserItemPtr> items = document.itemsSortedByIndex();
    items.at(2)->setAvailable(true); // names no file: not checked, keeps its status
    CheckedWindow checked(&document);
    FakeBrowserWindow &window = checked.window;

    // 2 / 12 rounds down to 0, but a batch holds at least one item, so each checkable item gets
    // its own operation.
    QCOMPARE(checked.updater.itemStatusNeedsUpdate().size(), 2);
    // Runs the event loop until both results are delivered; the items are read only after that.
    QTRY_COMPARE(window.reloaded.size(), 2);
    QVERIFY(items.at(0)->available());
    QCOMPARE(items.at(0)->volume(), TLString::volumeOfPath(dir.path()));
    QVERIFY(!items.at(0)->parentPathForDisplay().isEmpty());
    QVERIFY(!items.at(1)->available());
    QCOMPARE(items.at(1)->volume(), qint16(0));
    QVERIFY(items.at(2)->available());
    QVERIFY(!window.reloaded.contains(items.at(2)));
}

void TLBrowserItemStatusUpdaterTest::eachWindowHearsOnlyItsDocument()
{
    std::unique_ptr<TLBrowserDocument> first = browserOfMissingFiles(1);
    std::unique_ptr<TLBrowserDocument> second = browserOfMissingFiles(1);
    // The IDs keep the notification names apart, so the test depends on their being different.
    QVERIFY(first->documentID() != second->documentID());
    CheckedWindow firstChecked(first.get());
    // The second window even shows the first one's items: only the name keeps them apart.
    CheckedWindow secondChecked(first.get());
    secondChecked.updater.setDocument(second.get());

    firstChecked.updater.itemStatusNeedsUpdate();
    QTRY_COMPARE(firstChecked.window.reloaded.size(), 1);
    // Absence cannot be polled for, so a stray result gets 20 ms to turn up.
    QTest::qWait(20);
    QVERIFY(secondChecked.window.reloaded.isEmpty());
    QVERIFY(!first->items().first()->available());
}

void TLBrowserItemStatusUpdaterTest::unmountingChecksAgain()
{
    std::unique_ptr<TLBrowserDocument> document = browserOfMissingFiles(3);
    CheckedWindow checked(document.get());
    // The test asks for no check itself; this notification has to start one. The unmounted path is
    // unrelated to the items' paths, yet all three are checked.
    platform::NotificationCenter::defaultCenter()->post(
        platform::VolumeDidUnmountNotification, platform::MountWatcher::sharedWatcher(),
        {{platform::MountWatcher::pathKey, QStringLiteral("/media/disk")}});
    QTRY_COMPARE(checked.window.reloaded.size(), 3);
    for (const TLBrowserItemPtr &item : document->items())
        QVERIFY(!item->available());
}

void TLBrowserItemStatusUpdaterTest::closingDropsTheResults()
{
    std::unique_ptr<TLBrowserDocument> document = browserOfMissingFiles(40);
    CheckedWindow checked(document.get());
    checked.updater.itemStatusNeedsUpdate();
    // Comes before the wait, so results that are still on their way find the updater without a
    // document.
    checked.updater.setDocument(nullptr);
    checked.updater.queue().waitUntilAllOperationsAreFinished();
    // The operations are finished by now; this runs the event loop so that a late result could
    // still be delivered.
    QTest::qWait(50);
    QVERIFY(checked.window.reloaded.isEmpty());
    // Still the initial status although the files are missing: the results reached neither the
    // window nor the items.
    for (const TLBrowserItemPtr &item : document->items())
        QVERIFY(item->available());
}
