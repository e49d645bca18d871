/*
 * Checks how stored items, given by bookmark or by path, are looked up on disk, first by calling
 * the operation directly and then through a queue. The direct check runs once per data row and
 * compares availability, volume and display folder. The queued checks put a notification name in
 * the options, and a Listener registered under the same name counts the posts and keeps the latest
 * results. The listener has to exist before the operation is queued, or a post could be missed.
 */
#include "tests/Tessellaray/Core/TLItemStatusOperationTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString notificationName = QStringLiteral("TLItemStatusOperationTestDidEnd");

QString makeFile(const QTemporaryDir &dir, const QString &name)
{
    // The file closes when this local goes out of scope, so its content is on disk by the time a
    // caller uses the returned path.
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return file.fileName();
}

// Collects the results posted under the test's name.
struct Listener
{
    // The callback holds this object's address, so a Listener has to stay where it was built; its
    // QObject member already rules out copying.
    Listener()
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, notificationName, nullptr, [this](const platform::Notification &notification) {
                ++posts;
                results = TLItemStatusOperation::resultsOfNotification(notification.userInfo());
            });
    }
    QObject owner;
    // Counted apart from the results, since a post with an empty list must still be told from no
    // post at all.
    int posts = 0;
    QList<TLItemStatusOperation::Result> results;
};

} // namespace

void TLItemStatusOperationTest::itemsAreFoundOrNot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("wantsVolumes");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("hasParentPath");

    QTest::newRow("bookmark found") << "bookmark" << true << true << true;
    QTest::newRow("bookmark of a deleted file") << "deleted bookmark" << true << false << true;
    QTest::newRow("stored path found") << "stored path" << true << true << true;
    QTest::newRow("stored path gone") << "gone stored path" << true << false << false;
    QTest::newRow("neither") << "neither" << true << false << false;
    QTest::newRow("no volumes asked") << "bookmark" << false << true << true;
}

void TLItemStatusOperationTest::itemsAreFoundOrNot()
{
    QFETCH(QString, kind);
    QFETCH(bool, wantsVolumes);
    QFETCH(bool, available);
    QFETCH(bool, hasParentPath);

    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("picture.jpg"));
    TLItemStatusOperation::Request item;
    item.itemID = 7;
    // Matched by substring, so "deleted bookmark" also gets a bookmark, made here while the file
    // still exists.
    if (kind.contains(QLatin1String("bookmark")))
        item.bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (kind.contains(QLatin1String("stored path")))
        item.storedPath = path;
    if (kind.contains(QLatin1String("deleted")) || kind.contains(QLatin1String("gone")))
        QVERIFY(QFile::remove(path));

    TLItemStatusOperation::Options options;
    options.wantsDisplayPaths = true;
    options.wantsVolumes = wantsVolumes;
    const TLItemStatusOperation::Result result = TLItemStatusOperation({item}, options).statusOfItem(item);
    QCOMPARE(result.itemID, 7u);
    QCOMPARE(result.available, available);
    // Volume 0 stands for not found or not asked: the row "no volumes asked" finds its file and
    // still expects 0.
    QCOMPARE(result.volume, available && wantsVolumes ? TLString::volumeOfPath(dir.path()) : qint16(0));
    // A missing file's folder comes from its bookmark.
    QCOMPARE(result.parentPathForDisplay, hasParentPath ? TLString::displayStringForPathWithHost(
                                                              QDir(dir.path()).canonicalPath(), QString())
                                                        : QString());
}

void TLItemStatusOperationTest::resultsComeBackInTheNotification()
{
    QTemporaryDir dir;
    const QList<TLItemStatusOperation::Request> items{
        {.storedPath = makeFile(dir, QStringLiteral("a.jpg")), .itemID = 1},
        {.storedPath = dir.filePath(QStringLiteral("none.jpg")), .itemID = 2}};
    const TLItemStatusOperation::Options options{.notificationName = notificationName, .wantsVolumes = true};
    Listener listener;
    platform::OperationQueue queue;
    const auto operation = TLItemStatusOperation::itemStatusOperationWithItems(items, options);
    queue.addOperation(operation);
    // Runs the event loop until the post arrives. The results then stand in the order of the
    // items, with the missing file reported rather than dropped.
    QTRY_COMPARE(listener.posts, 1);
    QCOMPARE(listener.results.size(), 2);
    QCOMPARE(listener.results.at(0).itemID, 1u);
    QCOMPARE(listener.results.at(0).available, true);
    QCOMPARE(listener.results.at(0).volume, TLString::volumeOfPath(dir.path()));
    QCOMPARE(listener.results.at(1).itemID, 2u);
    QCOMPARE(listener.results.at(1).available, false);
    // What the caller handed in is left as it was.
    QCOMPARE(operation->items(), items);

    // An empty list still reports.
    queue.addOperation(TLItemStatusOperation::itemStatusOperationWithItems({}, options));
    QTRY_COMPARE(listener.posts, 2);
    QVERIFY(listener.results.isEmpty());
}

void TLItemStatusOperationTest::cancelledOperationsPostNothing()
{
    const TLItemStatusOperation::Options options{.notificationName = notificationName};
    Listener listener;
    platform::OperationQueue queue;
    // Suspended so that the operation cannot start before it is cancelled.
    queue.setSuspended(true);
    // The file need not exist: a missing item would still be reported, so silence here comes from
    // the cancelling.
    const auto operation =
        TLItemStatusOperation::itemStatusOperationWithItems({{.storedPath = QStringLiteral("/x")}}, options);
    queue.addOperation(operation);
    operation->cancel();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // Leaves time for a late post to be delivered before the count is read.
    QTest::qWait(50);
    QCOMPARE(listener.posts, 0);
}
