/*
 * Checks what a recent item derives from its stored values: info line, paths, tool tip, restorable
 * state, thumbnail and ID. Before each test row init makes a fresh controller, and afterwards
 * cleanup drops it and deletes its files, so rows don't see each other's items. The tests insert
 * items into that controller's object context, set values by key or setter, then compare the
 * results.
 */
#include "tests/Tessellaray/RecentItems/TLRecentItemTest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Store/ObjectStore.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

namespace {

// Shared by the tests and newItem; it is null outside the span from init to cleanup.
std::unique_ptr<TLRecentItemsController> controller;

std::shared_ptr<TLRecentItem> newItem()
{
    return std::dynamic_pointer_cast<TLRecentItem>(
        controller->managedObjectContext()->insertObject(TLRecentItem::entityName));
}

} // namespace

void TLRecentItemTest::init()
{
    controller = std::make_unique<TLRecentItemsController>();
    // A failure here makes QTest skip the test body, so newItem can count on a context.
    QVERIFY(controller->managedObjectContext());
}

void TLRecentItemTest::cleanup()
{
    // The controller goes first, so that none is alive while its files are deleted.
    controller.reset();
    const QDir folder = QFileInfo(TLRecentItemsController::recentItemsFilePath()).absoluteDir();
    // The wildcard also takes files whose names go on after "Recent Items", not just the main
    // file.
    for (const QString &name : folder.entryList({QStringLiteral("Recent Items*")}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

void TLRecentItemTest::infoLine_data()
{
    QTest::addColumn<QString>("dimensions");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("showsSize");

    const QString picture = platform::stringFromSize(platform::Size{4000, 3000});
    QTest::newRow("picture") << picture << 0 << QStringLiteral(" \u2022 4000 \u00D7 3000") << true;
    QTest::newRow("browser of 12") << QString() << 12 << QStringLiteral(" \u2022 12 items") << false;
    QTest::newRow("browser of 1") << QString() << 1 << QStringLiteral(" \u2022 1 item") << false;
    // A width of 0 counts as no size, and with no items either the line ends after the byte count.
    QTest::newRow("zero width") << platform::stringFromSize(platform::Size{0, 3000}) << 0 << QString() << false;
}

void TLRecentItemTest::infoLine()
{
    QFETCH(QString, dimensions);
    QFETCH(int, itemCount);
    QFETCH(QString, ending);
    QFETCH(bool, showsSize);
    auto item = newItem();
    // A day in May falls in 2024 in every time zone.
    item->setValue(QStringLiteral("modificationDate"), QDateTime(QDate(2024, 5, 6), QTime(10, 0), Qt::UTC));
    // 2400000 bytes come to 2.4 MB in steps of 1000 and about 2.3 in steps of 1024, so either way
    // the unit is MB.
    item->setValue(QStringLiteral("fileSize"), quint64(2400000));
    item->setValue(QStringLiteral("dimensions"), dimensions);
    item->setValue(QStringLiteral("itemCount"), qint64(itemCount));
    const QStringList parts = item->infoString().split(QStringLiteral(" \u2022 "));
    // Date, byte count, then the pixel size or the item count.
    QCOMPARE(parts.size(), ending.isEmpty() ? 2 : 3);
    // The date's form may vary, so a two-digit year passes too.
    QVERIFY(parts.at(0).contains(QStringLiteral("2024")) || parts.at(0).contains(QStringLiteral("24")));
    QVERIFY(parts.at(1).contains(QStringLiteral("MB")));
    // An empty ending matches any text, so the zero width row rests on the part count above and
    // the check for the times sign below.
    QVERIFY(item->infoString().endsWith(ending));
    QCOMPARE(item->infoString().contains(QChar(0x00D7)), showsSize);
}

void TLRecentItemTest::derivedTexts()
{
    const QString folder = QDir::tempPath();
    const QString path = QDir(folder).filePath(QStringLiteral("tl-recent-item.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    auto item = newItem();
    item->setBookmark(TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path)));
    // With the file gone before anything is read, the name and path must come out without it on
    // disk.
    QFile::remove(path);
    QCOMPARE(item->name(), QStringLiteral("tl-recent-item.jpg"));
    QCOMPARE(item->path(), path);
    QCOMPARE(item->pathForDisplay(), path);
    // Only the shown folder changes; the file name is still added to it.
    item->setParentPathForDisplay(QStringLiteral("/Pictures/2024"));
    QCOMPARE(item->pathForDisplay(), QStringLiteral("/Pictures/2024/tl-recent-item.jpg"));

    // A stored path wins over the bookmark's.
    item->setStoredPath(QStringLiteral("/media/old/disk/tl-recent-item.jpg"));
    QCOMPARE(item->path(), QStringLiteral("/media/old/disk/tl-recent-item.jpg"));

    item->setHost(QStringLiteral("studio"));
    QVERIFY(item->volumeName().startsWith(QStringLiteral("studio \u25B8 ")));

    QVERIFY(item->toolTipString().startsWith(QStringLiteral("tl-recent-item.jpg\r\r")));
    QVERIFY(item->toolTipString().contains(QStringLiteral("Pictures")));
    QVERIFY(item->toolTipString().contains(QStringLiteral("2024")));
    // An invalid QVariant clears the date, and the tool tip then closes with dashes in its place.
    item->setValue(QStringLiteral("archiveDate"), QVariant());
    QVERIFY(item->toolTipString().endsWith(QStringLiteral("--")));
}

void TLRecentItemTest::restorableState_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("withState");
    QTest::addColumn<bool>("restorable");
    // A browser is restorable by its type alone, while a picture needs a saved window state.
    QTest::newRow("browser without state") << TLOpenTypes::browserType << false << true;
    QTest::newRow("picture without state") << QStringLiteral("public.jpeg") << false << false;
    QTest::newRow("picture with state") << QStringLiteral("public.jpeg") << true << true;
}

void TLRecentItemTest::restorableState()
{
    QFETCH(QString, type);
    QFETCH(bool, withState);
    QFETCH(bool, restorable);
    auto item = newItem();
    item->setValue(QStringLiteral("type"), type);
    // Without state the key is left unset rather than given empty data.
    if (withState)
        item->setValue(QStringLiteral("windowState"),
                       TLWindowState::serializedDataFromWindowState({{QStringLiteral("zoom"), 1.0}}));
    QCOMPARE(item->hasRestorableState(), restorable);
}

void TLRecentItemTest::thumbnailTakesFilterAndTurn()
{
    TLImageFilter filter;
    filter.setValue(0.5, QStringLiteral("CIColorControls"), QStringLiteral("inputSaturation"));
    // Makes sure the filter has something to store; otherwise the checks on the thumbnail's filter
    // would fail for another reason.
    QVERIFY(!filter.serializedData().isEmpty());
    auto item = newItem();
    item->setValue(QStringLiteral("windowState"),
                   TLWindowState::serializedDataFromWindowState(
                       {{TLWindowStateRotationKey, 90}, {TLWindowStateFilterKey, filter.serializedData()}}));
    item->setValue(QStringLiteral("dimensions"), platform::stringFromSize(platform::Size{0, 0}));
    item->setThumbnailSourceData(tinyJPEG());
    TLThumbnail *thumbnail = item->thumbnail();
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->transform().rotation(), 90);
    QVERIFY(thumbnail->filter());
    QVERIFY(thumbnail->filter()->isFiltered());
    // Without a picture width the filter is not scaled.
    QCOMPARE(thumbnail->filter()->scaleFactor(), 0.0f);

    // Storing a thumbnail keeps its data; the cache is what is shown.
    auto stored = std::make_shared<TLThumbnail>(QByteArray("jpeg bytes"));
    item->setThumbnail(stored);
    // The same object comes back, so the stored thumbnail has replaced the one built earlier from
    // the window state.
    QCOMPARE(item->thumbnail(), stored.get());
    // The bytes are kept in a separate object, reached through the item's thumbnailData.
    QCOMPARE(item->object(QStringLiteral("thumbnailData"))->value(QStringLiteral("data")).toByteArray(),
             QByteArray("jpeg bytes"));
}

void TLRecentItemTest::purgeKeepsAvailabilityWithNewID()
{
    auto item = newItem();
    item->setBookmark(QByteArray("not a bookmark"));
    item->setAvailable(false);
    const quint32 before = item->ID();
    QVERIFY(before != 0);
    // IDs rise with each new item, which lets the check after the purge tell a new number from the
    // old.
    QVERIFY(newItem()->ID() > before);
    // Asking for the thumbnail first gives the purge something to drop.
    TLThumbnail *cached = item->thumbnail();
    QVERIFY(cached);
    controller->purgeThumbnails();
    QVERIFY(!item->available());
    QVERIFY(item->ID() > before);
    // Lookup must follow the renumbering: the new ID finds this very item and the old one finds
    // nothing.
    QCOMPARE(controller->itemWithID(item->ID()), item);
    QVERIFY(!controller->itemWithID(before));
}
