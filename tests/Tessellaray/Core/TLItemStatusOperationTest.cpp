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
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return file.fileName();
}

// Collects the results posted under the test's name.
struct Listener
{
    Listener()
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, notificationName, nullptr, [this](const platform::Notification &notification) {
                ++posts;
                results = notification.userInfo().value(TLItemStatusOperation::resultsKey).toList();
            });
    }
    QObject owner;
    int posts = 0;
    QVariantList results;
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
    QVariantMap item{{QStringLiteral("itemID"), 7}, {QStringLiteral("host"), QString()}};
    if (kind.contains(QLatin1String("bookmark")))
        item.insert(QStringLiteral("bookmark"), TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path)));
    if (kind.contains(QLatin1String("stored path")))
        item.insert(QStringLiteral("storedPath"), path);
    if (kind.contains(QLatin1String("deleted")) || kind.contains(QLatin1String("gone")))
        QVERIFY(QFile::remove(path));

    const QVariantMap options{{QStringLiteral("wantsDisplayPaths"), true},
                              {QStringLiteral("wantsVolumes"), wantsVolumes}};
    const QVariantMap result = TLItemStatusOperation(QVariantList{item}, options).statusOfItem(item);
    QCOMPARE(result.value(QStringLiteral("itemID")).toInt(), 7);
    QCOMPARE(result.value(QStringLiteral("available")).toBool(), available);
    QCOMPARE(result.contains(QStringLiteral("volume")), wantsVolumes);
    if (wantsVolumes)
        QCOMPARE(result.value(QStringLiteral("volume")).toInt(),
                 available ? int(TLString::volumeOfPath(dir.path())) : 0);
    QCOMPARE(result.contains(QStringLiteral("parentPathForDisplay")), hasParentPath);
    // A missing file's folder comes from its bookmark.
    if (hasParentPath)
        QCOMPARE(result.value(QStringLiteral("parentPathForDisplay")).toString(),
                 TLString::displayStringForPathWithHost(QDir(dir.path()).canonicalPath(), QString()));
}

void TLItemStatusOperationTest::resultsComeBackInTheNotification()
{
    QTemporaryDir dir;
    const QVariantList items{
        QVariantMap{{QStringLiteral("storedPath"), makeFile(dir, QStringLiteral("a.jpg"))},
                    {QStringLiteral("itemID"), 1}},
        QVariantMap{{QStringLiteral("storedPath"), dir.filePath(QStringLiteral("none.jpg"))},
                    {QStringLiteral("itemID"), 2}}};
    const QVariantMap options{{QStringLiteral("notificationName"), notificationName},
                              {QStringLiteral("wantsVolumes"), true}};
    Listener listener;
    platform::OperationQueue queue;
    const auto operation = TLItemStatusOperation::itemStatusOperationWithItems(items, options);
    queue.addOperation(operation);
    QTRY_COMPARE(listener.posts, 1);
    QCOMPARE(listener.results.size(), 2);
    QCOMPARE(listener.results.at(0).toMap().value(QStringLiteral("available")).toBool(), true);
    QCOMPARE(listener.results.at(1).toMap().value(QStringLiteral("available")).toBool(), false);
    QCOMPARE(listener.results.at(1).toMap().value(QStringLiteral("itemID")).toInt(), 2);
    // What the caller handed in is left as it was.
    QCOMPARE(operation->items(), items);

    // An empty list still reports.
    queue.addOperation(TLItemStatusOperation::itemStatusOperationWithItems({}, options));
    QTRY_COMPARE(listener.posts, 2);
    QVERIFY(listener.results.isEmpty());
}

void TLItemStatusOperationTest::cancelledOperationsPostNothing()
{
    const QVariantMap options{{QStringLiteral("notificationName"), notificationName}};
    Listener listener;
    platform::OperationQueue queue;
    queue.setSuspended(true);
    const auto operation = TLItemStatusOperation::itemStatusOperationWithItems(
        {QVariantMap{{QStringLiteral("storedPath"), QStringLiteral("/x")}}}, options);
    queue.addOperation(operation);
    operation->cancel();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    QTest::qWait(50);
    QCOMPARE(listener.posts, 0);
}
