#include "tests/Tessellaray/Browser/TLBrowserItemTest.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLDate.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QTest>

namespace {

TLBrowserItemPtr newItem(TLBrowserDocument &document)
{
    return std::static_pointer_cast<TLBrowserItem>(document.store()->insertObject(TLBrowserItem::entityName));
}

} // namespace

void TLBrowserItemTest::insertedItemsAreNumberedAndStale()
{
    TLBrowserDocument first;
    TLBrowserDocument second;
    const quint32 before = TLBrowserItem::lastID();
    const TLBrowserItemPtr a = newItem(first);
    const TLBrowserItemPtr b = newItem(second);
    // One counter for every browser of the process.
    QCOMPARE(a->ID(), before + 1);
    QCOMPARE(b->ID(), before + 2);
    QVERIFY(a->available());
    QVERIFY(a->thumbnailNeedsUpdate());
    QVERIFY(a->archiveDate().isValid());
    QCOMPARE(a->value(QStringLiteral("durationString")), QVariant(QString("")));
}

void TLBrowserItemTest::namesAndPathsFromStoredPath_data()
{
    QTest::addColumn<QString>("storedPath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentPath");
    QTest::addColumn<QString>("parentFolder");
    QTest::newRow("nested") << "/Volumes/Disk/Pictures/a.jpg" << "a.jpg" << "/Volumes/Disk/Pictures" << "Pictures";
    QTest::newRow("root") << "/a.jpg" << "a.jpg" << "/" << "/";
    QTest::newRow("none") << QString() << QString() << QString() << QString();
}

void TLBrowserItemTest::namesAndPathsFromStoredPath()
{
    QFETCH(QString, storedPath);
    QFETCH(QString, name);
    QFETCH(QString, parentPath);
    QFETCH(QString, parentFolder);
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    item->setStoredPath(storedPath);
    QCOMPARE(item->name(), name);
    QCOMPARE(item->path(), storedPath);
    QCOMPARE(item->parentPath(), parentPath);
    QCOMPARE(item->parentFolder(), parentFolder);
    QCOMPARE(item->pathForDisplay(), storedPath);
    item->setParentPathForDisplay(QStringLiteral("server: /Pictures"));
    if (!name.isEmpty())
        QCOMPARE(item->pathForDisplay(), QStringLiteral("server: /Pictures/") + name);
}

void TLBrowserItemTest::derivedValues()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    // Portrait: square counts; a landscape picture counts once its thumbnail is turned.
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{100, 100}"));
    QVERIFY(item->isPortrait());
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{200, 100}"));
    QVERIFY(!item->isPortrait());
    QCOMPARE(item->overallDimensions(), 20000.0);
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("rota"), qint64(90)}});
    item->syncThumbnailWithWindowState(true);
    QVERIFY(item->isPortrait());
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{0, 100}"));
    QVERIFY(!item->isPortrait());

    // A flip counts as a transform whatever its value.
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("rflx"), false}});
    QVERIFY(item->isTransformed());
    QVERIFY(item->hasRestorableState());
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("zoom"), 1.0}});
    QVERIFY(!item->isTransformed());

    QVERIFY(item->camera().isNull());
    item->setValue(QStringLiteral("metadata"),
                   QVariantMap{{QStringLiteral("{TIFF}"), QVariantMap{{QStringLiteral("Make"), QStringLiteral("Canon")}}}});
    QCOMPARE(item->camera(), QStringLiteral("Canon "));
    QVERIFY(!item->hasGPSData());
    item->setValue(QStringLiteral("metadata"),
                   QVariantMap{{QStringLiteral("{GPS}"), QVariantMap{{QStringLiteral("Latitude"), 1.5}}}});
    QVERIFY(item->hasGPSData());

    item->setValue(QStringLiteral("host"), QStringLiteral("server"));
    QVERIFY(item->volumeName().startsWith(QStringLiteral("server \u25B8 ")));
    item->setValue(QStringLiteral("type"), QStringLiteral("jpg"));
    QCOMPARE(item->supertype(), QStringLiteral("Image"));
}

void TLBrowserItemTest::infoAndToolTip()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    const QDateTime date = QDateTime::fromString(QStringLiteral("2024-03-05T10:00:00Z"), Qt::ISODate);
    item->setValue(QStringLiteral("modificationDate"), date);
    item->setValue(QStringLiteral("fileSize"), quint64(1234567));
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{1920, 1080}"));
    const QString size = platform::ByteCountFormatter::stringFromByteCount(1234567);
    QCOMPARE(item->infoString(), TLDate::descriptionWithShortFormatDateOnly(date) + QStringLiteral(" \u2022 ") + size +
                                     QStringLiteral(" \u2022 1920 \u00D7 1080"));
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{0, 1080}"));
    QCOMPARE(item->infoString(), TLDate::descriptionWithShortFormatDateOnly(date) + QStringLiteral(" \u2022 ") + size);

    // Nothing to show where, and no date.
    item->setValue(QStringLiteral("archiveDate"), QVariant());
    QCOMPARE(item->toolTipString(), QStringLiteral("\r\rWhere: \r\rLast opened: --"));
}

void TLBrowserItemTest::thumbnailDataIsKeptUnlessReplaced()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    QVERIFY(item->thumbnail());
    QVERIFY(!item->thumbnail()->hasImage());
    item->setThumbnail(TLThumbnail::thumbnailWithData("jpeg one"));
    QCOMPARE(item->valueForKeyPath(QStringLiteral("thumbnailData.data")).toByteArray(), QByteArray("jpeg one"));
    item->setThumbnail(TLThumbnail::thumbnail());
    QCOMPARE(item->valueForKeyPath(QStringLiteral("thumbnailData.data")).toByteArray(), QByteArray("jpeg one"));
    QCOMPARE(document.store()->count(QStringLiteral("ThumbnailData")), 1);
}

void TLBrowserItemTest::derivedValuesAnswerByKey()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    item->setStoredPath(QStringLiteral("/photos/trip/b.png"));
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{30, 20}"));
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("sea"), true));
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("beach"), true));
    const platform::KeyValueCoding &kvc = *item;
    QCOMPARE(kvc.valueForKey(QStringLiteral("name")).toString(), QStringLiteral("b.png"));
    QCOMPARE(kvc.valueForKey(QStringLiteral("parentFolder")).toString(), QStringLiteral("trip"));
    QCOMPARE(kvc.valueForKey(QStringLiteral("width")).toFloat(), 30.0f);
    QCOMPARE(kvc.valueForKey(QStringLiteral("isPortrait")).toBool(), false);
    QCOMPARE(kvc.valueForKey(QStringLiteral("arrangedKeywords")).toList(),
             (QVariantList{QStringLiteral("beach"), QStringLiteral("sea")}));
    QCOMPARE(kvc.valueForKey(QStringLiteral("available")).toBool(), true);
    QCOMPARE(kvc.valueForKey(QStringLiteral("storedPath")).toString(), QStringLiteral("/photos/trip/b.png"));
    QVERIFY(!kvc.valueForKey(QStringLiteral("camera")).isValid());
    QVERIFY(!kvc.valueForKey(QStringLiteral("noSuchKey")).isValid());
}
