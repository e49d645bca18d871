/*
 * Checks an operation that searches folders for files whose bookmarks no longer match their old
 * paths. Items go in with an ID and a bookmark, the operation runs on a queue, and the results are
 * read from its items and counters after the queue has finished.
 */
#include "tests/Tessellaray/Core/TLRelinkItemsOperationTest.h"

#include "Platform/Operations/OperationQueue.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using tl::test::makeFile;

void TLRelinkItemsOperationTest::findsMovedFilesAndCounts()
{
    QTemporaryDir dir;
    // The bookmarks below must be made while both files still exist at their old places; only
    // afterwards are the files moved and removed.
    const QString photo = makeFile(dir.filePath(QStringLiteral("a/photo.jpg")), "a photo of some length");
    const QString lost = makeFile(dir.filePath(QStringLiteral("a/lost.jpg")), "lost");
    const QList<TLRelinkItemsOperation::Item> items{
        {7, TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(photo)), {}},
        {8, TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(lost)), {}},
        {9, {}, {}},
    };
    // Renamed into another folder of the searched volume; the other file is gone.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("volume/deep/er"))));
    const QString moved = dir.filePath(QStringLiteral("volume/deep/er/renamed.jpg"));
    // The file gets a new name as well as a new folder, so matching by name could not find it.
    QVERIFY(QFile::rename(photo, moved));
    QVERIFY(QFile::remove(lost));

    platform::OperationQueue queue;
    const auto operation =
        std::make_shared<TLRelinkItemsOperation>(items, QStringList{dir.filePath(QStringLiteral("volume"))});
    queue.addOperation(operation);
    // The counters and URLs are read only after this wait, when the operation no longer changes
    // them.
    queue.waitUntilAllOperationsAreFinished();
    // completed counts each item handled, including the lost file and the one without a bookmark;
    // relinked counts only those found.
    QCOMPARE(operation->completed(), 3);
    QCOMPARE(operation->relinked(), 1);
    QCOMPARE(operation->items().at(0).url, QUrl::fromLocalFile(moved));
    QCOMPARE(operation->items().at(0).ID, 7u);
    QVERIFY(operation->items().at(1).url.isEmpty());
    QVERIFY(operation->items().at(2).url.isEmpty());
}

void TLRelinkItemsOperationTest::emptyAndCancelledOperationsCountNothing()
{
    QTemporaryDir dir;
    const QString photo = makeFile(dir.filePath(QStringLiteral("photo.jpg")), "photo");
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(photo));
    platform::OperationQueue queue;
    const auto empty = std::make_shared<TLRelinkItemsOperation>(QList<TLRelinkItemsOperation::Item>{}, std::nullopt);
    queue.addOperation(empty);
    // The photo exists inside the searched folder, so without the cancel this item could be found.
    // That makes the zero counts below meaningful.
    const auto cancelled = std::make_shared<TLRelinkItemsOperation>(QList<TLRelinkItemsOperation::Item>{{1, bookmark, {}}},
                                                                    QStringList{dir.path()});
    // Cancelling before queueing leaves no race with the worker. The operation must still reach
    // the finished state, or the wait below would not return.
    cancelled->cancel();
    queue.addOperation(cancelled);
    queue.waitUntilAllOperationsAreFinished();
    QVERIFY(empty->isFinished() && cancelled->isFinished());
    for (const auto &operation : {empty, cancelled}) {
        QCOMPARE(operation->completed(), 0);
        QCOMPARE(operation->relinked(), 0);
    }
    QVERIFY(cancelled->items().first().url.isEmpty());
}
