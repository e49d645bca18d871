#include "tests/Tessellaray/Browser/TLBrowserItemStatusUpdaterTest.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemStatusUpdater.h"
#include "Tessellaray/Source/Browser/TLItemStatusOperation.h"
#include "tests/Tessellaray/Browser/FakeBrowserWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A browser of count items whose files do not exist.
std::unique_ptr<TLBrowserDocument> browserOfMissingFiles(int count)
{
    auto document = std::make_unique<TLBrowserDocument>();
    QList<QVariantMap> files;
    for (int i = 0; i < count; ++i)
        files.append({{QStringLiteral("path"), QStringLiteral("/nowhere/%1.jpg").arg(i)}});
    document->insertFileItems(files, 0);
    return document;
}

} // namespace

void TLBrowserItemStatusUpdaterTest::visibleItemsFirstThenTwelveBatches_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QList<int>>("sizes");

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
    FakeBrowserWindow window;
    window.setDocument(document.get());
    const QList<TLBrowserItemPtr> items = document->itemsSortedByIndex();
    window.visible = items.mid(count - visible);
    TLBrowserItemStatusUpdater updater(window);
    updater.setDocument(document.get());

    const QList<std::shared_ptr<TLItemStatusOperation>> operations = updater.itemStatusNeedsUpdate();
    QList<int> actual;
    for (const auto &operation : operations)
        actual.append(int(operation->items().size()));
    QCOMPARE(actual, sizes);
    QCOMPARE(operations.first()->queuePriority(),
             visible ? platform::Operation::Priority::VeryHigh : platform::Operation::Priority::Normal);
    QCOMPARE(operations.last()->queuePriority(), platform::Operation::Priority::Normal);
    // The visible ones are the first operation's; every item is asked about once.
    QSet<qint64> asked;
    for (const auto &operation : operations) {
        for (const QVariant &item : operation->items())
            asked.insert(item.toMap().value(QStringLiteral("itemID")).toLongLong());
    }
    QCOMPARE(asked.size(), count);
    if (visible)
        QCOMPARE(operations.first()->items().first().toMap().value(QStringLiteral("itemID")).toLongLong(),
                 qint64(window.visible.first()->ID()));
    const QVariantMap options = updater.operationOptions();
    QCOMPARE(options.value(QStringLiteral("notificationName")).toString(),
             QStringLiteral("TLBrowserItemStatusOperationDidEnd-%1").arg(document->documentID()));
    QVERIFY(operations.first()->wantsVolumes() && operations.first()->wantsDisplayPaths());
    QVERIFY(!options.contains(QStringLiteral("basePath"))); // an untitled browser has no file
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
    FakeBrowserWindow window;
    window.setDocument(&document);
    TLBrowserItemStatusUpdater updater(window);
    updater.setDocument(&document);

    const auto operations = updater.itemStatusNeedsUpdate();
    QCOMPARE(operations.size(), 2);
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
    QVERIFY(first->documentID() != second->documentID());
    FakeBrowserWindow firstWindow;
    firstWindow.setDocument(first.get());
    // The second window even shows the first one's items: only the name keeps them apart.
    FakeBrowserWindow secondWindow;
    secondWindow.setDocument(first.get());
    TLBrowserItemStatusUpdater firstUpdater(firstWindow);
    firstUpdater.setDocument(first.get());
    TLBrowserItemStatusUpdater secondUpdater(secondWindow);
    secondUpdater.setDocument(second.get());

    firstUpdater.itemStatusNeedsUpdate();
    QTRY_COMPARE(firstWindow.reloaded.size(), 1);
    QTest::qWait(20);
    QVERIFY(secondWindow.reloaded.isEmpty());
    QVERIFY(!first->items().first()->available());
}

void TLBrowserItemStatusUpdaterTest::unmountingChecksAgain()
{
    std::unique_ptr<TLBrowserDocument> document = browserOfMissingFiles(3);
    FakeBrowserWindow window;
    window.setDocument(document.get());
    TLBrowserItemStatusUpdater updater(window);
    updater.setDocument(document.get());
    platform::NotificationCenter::defaultCenter()->post(
        platform::VolumeDidUnmountNotification, platform::MountWatcher::sharedWatcher(),
        {{platform::MountWatcher::pathKey, QStringLiteral("/media/disk")}});
    QTRY_COMPARE(window.reloaded.size(), 3);
    for (const TLBrowserItemPtr &item : document->items())
        QVERIFY(!item->available());
}

void TLBrowserItemStatusUpdaterTest::closingDropsTheResults()
{
    std::unique_ptr<TLBrowserDocument> document = browserOfMissingFiles(40);
    FakeBrowserWindow window;
    window.setDocument(document.get());
    TLBrowserItemStatusUpdater updater(window);
    updater.setDocument(document.get());
    updater.itemStatusNeedsUpdate();
    updater.setDocument(nullptr);
    updater.queue().waitUntilAllOperationsAreFinished();
    QTest::qWait(50);
    QVERIFY(window.reloaded.isEmpty());
    for (const TLBrowserItemPtr &item : document->items())
        QVERIFY(item->available());
}
