/*
 * Checks what a browser item derives from its stored values: numbers, names, paths, orientation,
 * display strings, keyed answers and metadata providers. The tests insert items through a
 * document's store, set raw values by key and compare what the item then answers. Later steps of a
 * test often build on values set by earlier ones, so their order matters. Documents are local to a
 * test, but the item counter is shared by the process, so item numbers are compared only with a
 * number read just before.
 */
#include "tests/Tessellaray/Browser/TLBrowserItemTest.h"

#include "Platform/Store/ObjectStore.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLDate.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"

#include <QTest>

namespace {

// The static cast is not checked at run time: it relies on the entity name making the store create
// a TLBrowserItem.
TLBrowserItemPtr newItem(TLBrowserDocument &document)
{
    return std::static_pointer_cast<TLBrowserItem>(document.store()->insertObject(TLBrowserItem::entityName));
}

} // namespace

void TLBrowserItemTest::insertedItemsAreNumberedAndStale()
{
    TLBrowserDocument first;
    TLBrowserDocument second;
    // Read just before the insertions, because tests that ran earlier have already moved the
    // counter on.
    const quint32 before = TLBrowserItem::lastID();
    const TLBrowserItemPtr a = newItem(first);
    const TLBrowserItemPtr b = newItem(second);
    // One counter for every browser of the process.
    QCOMPARE(a->ID(), before + 1);
    // An item of another document takes the next number: if the counter stood at 41, a gets 42 and
    // b gets 43.
    QCOMPARE(b->ID(), before + 2);
    // The test has set nothing yet, so these answers come from the insertion itself.
    QVERIFY(a->available());
    QVERIFY(a->thumbnailNeedsUpdate());
    QVERIFY(a->archiveDate().isValid());
    // An invalid variant would not compare equal: the key has to hold a string, though an empty
    // one, from the start.
    QCOMPARE(a->value(QStringLiteral("durationString")), QVariant(QString("")));
}

// Each row gives a stored path and the three parts expected from it.
void TLBrowserItemTest::namesAndPathsFromStoredPath_data()
{
    QTest::addColumn<QString>("storedPath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentPath");
    QTest::addColumn<QString>("parentFolder");
    QTest::newRow("nested") << "/Volumes/Disk/Pictures/a.jpg" << "a.jpg" << "/Volumes/Disk/Pictures" << "Pictures";
    // A file at the top level has the root as its parent, and the root has no shorter name, so
    // path and folder are both "/".
    QTest::newRow("root") << "/a.jpg" << "a.jpg" << "/" << "/";
    // Without a stored path the derived parts are empty too, and the root is not offered as a
    // parent.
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
    // As long as no parent path for display is set, the stored path is what gets shown.
    QCOMPARE(item->pathForDisplay(), storedPath);
    item->setParentPathForDisplay(QStringLiteral("server: /Pictures"));
    // The display parent now replaces the real one: for "/a.jpg" the item shows "server:
    // /Pictures/a.jpg". The row without a name has nothing to append and is left out.
    if (!name.isEmpty())
        QCOMPARE(item->pathForDisplay(), QStringLiteral("server: /Pictures/") + name);
}

// Takes one item through a series of states. A value stays until the same key is set again, so
// moving a step can change what a later one tests.
void TLBrowserItemTest::derivedValues()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    // Portrait: square counts; a landscape picture counts once its thumbnail is turned.
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{100, 100}"));
    QVERIFY(item->isPortrait());
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{200, 100}"));
    QVERIFY(!item->isPortrait());
    // The overall dimensions are the area: 200 times 100 gives 20000.
    QCOMPARE(item->overallDimensions(), 20000.0);
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("rota"), qint64(90)}});
    // The sync has to follow the new state, since the orientation answer depends on the turned
    // thumbnail. With 90 degrees, 200 by 100 shows as 100 by 200, which is portrait.
    item->syncThumbnailWithWindowState(true);
    QVERIFY(item->isPortrait());
    // The quarter turn is still in force here, so a zero side is tested together with a turned
    // thumbnail; the result must not count as portrait.
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{0, 100}"));
    QVERIFY(!item->isPortrait());

    // A flip counts as a transform whatever its value.
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("rflx"), false}});
    QVERIFY(item->isTransformed());
    // A state holding nothing but a false flip is still a state to restore.
    QVERIFY(item->hasRestorableState());
    // Setting the key replaces the whole map, so the flip is gone and only the zoom is left, which
    // is no transform.
    item->setValue(QStringLiteral("windowState"), QVariantMap{{QStringLiteral("zoom"), 1.0}});
    QVERIFY(!item->isTransformed());

    QVERIFY(item->camera().isNull());
    item->setValue(QStringLiteral("metadata"),
                   QVariantMap{{QStringLiteral("{TIFF}"), QVariantMap{{QStringLiteral("Make"), QStringLiteral("Canon")}}}});
    // With a make but no model, the space between the two stays at the end.
    QCOMPARE(item->camera(), QStringLiteral("Canon "));
    QVERIFY(!item->hasGPSData());
    // This map replaces the earlier metadata whole. A latitude alone is enough to count as GPS
    // data.
    item->setValue(QStringLiteral("metadata"),
                   QVariantMap{{QStringLiteral("{GPS}"), QVariantMap{{QStringLiteral("Latitude"), 1.5}}}});
    QVERIFY(item->hasGPSData());

    item->setValue(QStringLiteral("host"), QStringLiteral("server"));
    // Only the host and the separator are compared; what follows them is left open.
    QVERIFY(item->volumeName().startsWith(QStringLiteral("server \u25B8 ")));
    item->setValue(QStringLiteral("type"), QStringLiteral("jpg"));
    // The supertype follows from the stored type alone; this item has no path or file name.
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
    // Size and date are expected in the words of the same formatters the application has, so the
    // test spells out only the separators and the dimensions.
    const QString size = platform::ByteCountFormatter::stringFromByteCount(1234567);
    QCOMPARE(item->infoString(), TLDate::descriptionWithShortFormatDateOnly(date) + QStringLiteral(" \u2022 ") + size +
                                     QStringLiteral(" \u2022 1920 \u00D7 1080"));
    // A picture stored with an Exif orientation of 5 to 8 shows turned, and so does its size.
    for (const int orientation : {5, 6, 7, 8}) {
        // Each round starts from an empty state, so the orientations do not add up. All four
        // exchange the sides: 1920 by 1080 reads 1080 by 1920.
        item->setValue(QStringLiteral("windowState"), TLWindowState::windowStateByApplyingEmbeddedOrientation(orientation, {}));
        item->syncThumbnailWithWindowState(true);
        QVERIFY(item->infoString().endsWith(QStringLiteral(" \u2022 1080 \u00D7 1920")));
    }
    // Clears the last orientation and syncs again, so that the turn does not reach into the checks
    // below.
    item->setValue(QStringLiteral("windowState"), QVariant());
    item->syncThumbnailWithWindowState(true);
    // With a zero side the dimensions are dropped together with their bullet, leaving date and
    // size.
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{0, 1080}"));
    QCOMPARE(item->infoString(), TLDate::descriptionWithShortFormatDateOnly(date) + QStringLiteral(" \u2022 ") + size);
    // No bytes (a folder): no "Zero KB".
    item->setValue(QStringLiteral("fileSize"), quint64(0));
    // The zero side is still set, so both later parts are missing and the date stands without a
    // trailing bullet.
    QCOMPARE(item->infoString(), TLDate::descriptionWithShortFormatDateOnly(date));

    // Nothing to show where, and no date.
    item->setValue(QStringLiteral("archiveDate"), QVariant());
    // The labels stay when their values are missing. The modification date set above does not
    // stand in for the absent archive date.
    QCOMPARE(item->toolTipString(), QStringLiteral("\r\rWhere: \r\rLast opened: --"));
}

void TLBrowserItemTest::thumbnailDataIsKeptUnlessReplaced()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    // A new item answers with a thumbnail object that has no image, not with null.
    QVERIFY(item->thumbnail());
    QVERIFY(!item->thumbnail()->hasImage());
    // The bytes need not be a real picture, because only the stored data is compared.
    item->setThumbnail(TLThumbnail::thumbnailWithData("jpeg one"));
    // The key path goes from the item to its related thumbnail record and reads the bytes there.
    QCOMPARE(item->valueForKeyPath(QStringLiteral("thumbnailData.data")).toByteArray(), QByteArray("jpeg one"));
    // Setting a thumbnail without data must not wipe the bytes already stored.
    item->setThumbnail(TLThumbnail::thumbnail());
    QCOMPARE(item->valueForKeyPath(QStringLiteral("thumbnailData.data")).toByteArray(), QByteArray("jpeg one"));
    // Two calls to setThumbnail leave one record: the second neither adds another nor removes the
    // first.
    QCOMPARE(document.store()->count(QStringLiteral("ThumbnailData")), 1);
}

void TLBrowserItemTest::derivedValuesAnswerByKey()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    item->setStoredPath(QStringLiteral("/photos/trip/b.png"));
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{30, 20}"));
    // Passing true creates the keyword object if the document has none for this text yet.
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("sea"), true));
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("beach"), true));
    // The reads below go through the general key-value interface, as code that knows only a key
    // would make them.
    const platform::KeyValueCoding &kvc = *item;
    QCOMPARE(kvc.valueForKey(QStringLiteral("name")).toString(), QStringLiteral("b.png"));
    QCOMPARE(kvc.valueForKey(QStringLiteral("parentFolder")).toString(), QStringLiteral("trip"));
    QCOMPARE(kvc.valueForKey(QStringLiteral("width")).toFloat(), 30.0f);
    QCOMPARE(kvc.valueForKey(QStringLiteral("isPortrait")).toBool(), false);
    // The keywords come back sorted, not in the order added: "sea" went in first.
    QCOMPARE(kvc.valueForKey(QStringLiteral("arrangedKeywords")).toList(),
             (QVariantList{QStringLiteral("beach"), QStringLiteral("sea")}));
    QCOMPARE(kvc.valueForKey(QStringLiteral("available")).toBool(), true);
    // A stored value is reached by the same call as the derived ones.
    QCOMPARE(kvc.valueForKey(QStringLiteral("storedPath")).toString(), QStringLiteral("/photos/trip/b.png"));
    // A camera that is not known answers like a key that does not exist: both give an invalid
    // variant.
    QVERIFY(!kvc.valueForKey(QStringLiteral("camera")).isValid());
    QVERIFY(!kvc.valueForKey(QStringLiteral("noSuchKey")).isValid());
}

void TLBrowserItemTest::answersAsMetadataSource()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document);
    // Both dates are given in UTC and differ, so an exchange of creation and modification would
    // show.
    const QDateTime created(QDate(2015, 6, 1), QTime(12, 0), Qt::UTC);
    const QDateTime modified(QDate(2015, 6, 2), QTime(9, 30), Qt::UTC);
    item->setStoredPath(QStringLiteral("/photos/trip/tower.jpg"));
    item->setValue(QStringLiteral("type"), QStringLiteral("jpg"));
    item->setValue(QStringLiteral("creationDate"), created);
    item->setValue(QStringLiteral("modificationDate"), modified);
    // Larger than 4294967295, the most that 32 bits hold.
    item->setValue(QStringLiteral("fileSize"), quint64(5000000000));
    item->setValue(QStringLiteral("dimensions"), QStringLiteral("{16, 12}"));
    item->setValue(QStringLiteral("notes"), QStringLiteral("Seen from the river"));
    item->setValue(QStringLiteral("metadata"), QVariantMap{{QStringLiteral("PixelWidth"), qint64(16)}});
    item->setParentPathForDisplay(QStringLiteral("/photos/trip"));
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("sea"), true));
    item->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("river"), true));

    // Everything below is asked through the interface the metadata code sees, which offers reading
    // only through this const reference.
    const TLBrowserItemMetadataSource &source = *item;
    QCOMPARE(source.creationDate(), created);
    QCOMPARE(source.modificationDate(), modified);
    QCOMPARE(source.dimensions(), QStringLiteral("{16, 12}"));
    QCOMPARE(source.parentPathForDisplay(), QStringLiteral("/photos/trip"));
    QCOMPARE(source.parentFolder(), QStringLiteral("trip"));
    // Past 32 bits: the size goes through unclipped.
    QCOMPARE(source.fileSize(), quint64(5000000000));
    QCOMPARE(source.name(), QStringLiteral("tower.jpg"));
    QCOMPARE(source.type(), QStringLiteral("jpg"));
    QCOMPARE(source.supertype(), QStringLiteral("Image"));
    QCOMPARE(source.metadata().value(QStringLiteral("PixelWidth")).toLongLong(), 16);
    QCOMPARE(source.notes(), QStringLiteral("Seen from the river"));
    // Sorted again: "sea" was added before "river".
    QCOMPARE(source.arrangedKeywords(), (QStringList{QStringLiteral("river"), QStringLiteral("sea")}));

    // The icon is that of the item's type; an item without a type has none.
    QVERIFY(!item->icon().isNull());
    // The second item has nothing set, so no type is there to choose an icon by.
    QVERIFY(newItem(document)->icon().isNull());
}

void TLBrowserItemTest::providersFollowTheSupertype()
{
    // Metadata with both a picture's camera facts and a movie's tracks: which of them the
    // popover shows depends on the item's kind alone.
    const QVariantMap metadata{
        {QStringLiteral("{Exif}"), QVariantMap{{QStringLiteral("FNumber"), 2.0}}},
        {QStringLiteral("{TIFF}"),
         QVariantMap{{QStringLiteral("Make"), QStringLiteral("Canon")}, {QStringLiteral("Model"), QStringLiteral("EOS")}}},
        {QStringLiteral("Tracks"), QVariantList{QVariantMap{{QStringLiteral("summary"), QStringLiteral("AAC")},
                                                            {QStringLiteral("type"), QStringLiteral("soun")}}}},
    };
    TLBrowserDocument document;
    const TLBrowserItemPtr picture = newItem(document);
    picture->setValue(QStringLiteral("type"), QStringLiteral("jpg"));
    picture->setValue(QStringLiteral("metadata"), metadata);
    picture->setValue(QStringLiteral("notes"), QStringLiteral("a note"));
    picture->addObject(QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("sea"), true));
    // The picture has a value for each kind expected below: a make and model, a note and a
    // keyword.
    const TLMetadataProviders pictureProviders = picture->metadataProviders();
    for (const char *kind : {"BrowserItem", "Camera", "Notes", "Keywords"})
        QVERIFY2(pictureProviders.contains(QLatin1String(kind)), kind);
    // The tracks are in the metadata, yet a picture gets no provider for them.
    QVERIFY(!pictureProviders.contains(QStringLiteral("AV")));

    const TLBrowserItemPtr movie = newItem(document);
    movie->setValue(QStringLiteral("type"), QStringLiteral("mov"));
    // The same map as for the picture, so a different set of providers can only come from the item
    // itself.
    movie->setValue(QStringLiteral("metadata"), metadata);
    const TLMetadataProviders movieProviders = movie->metadataProviders();
    QVERIFY(movieProviders.contains(QStringLiteral("BrowserItem")));
    QVERIFY(movieProviders.contains(QStringLiteral("AV")));
    for (const char *kind : {"Camera", "Location", "Textual", "Notes", "Keywords"})
        QVERIFY2(!movieProviders.contains(QLatin1String(kind)), kind);
    // Each call makes a new set.
    QVERIFY(movie->metadataProviders().value(QStringLiteral("AV")) != movieProviders.value(QStringLiteral("AV")));
}
