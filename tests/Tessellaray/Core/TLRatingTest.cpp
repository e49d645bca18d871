#include "tests/Tessellaray/Core/TLRatingTest.h"

#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/InkFixtures.h"
#include "tests/Tessellaray/Core/MenuFixtures.h"

#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

void TLRatingTest::roundTripsOnRealFiles()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("photo.jpg")));
    TL_REQUIRE_ATTRIBUTES(path);
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(0));
    QVERIFY(TLRating::setRating(3, path));
    QCOMPARE(TLMetadata::metadataForKey(TLRating::attributeName, path), std::optional<QByteArray>("3"));
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(3));
    QVERIFY(TLRating::setRating(0, path));
    QVERIFY(!TLMetadata::metadataForKey(TLRating::attributeName, path).has_value());
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(0));
    // Clearing an unrated file succeeds: it is unrated as asked.
    QVERIFY(TLRating::setRating(0, path));
}

void TLRatingTest::readsStoredText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("rating");
    QTest::newRow("digit") << QByteArray("5") << 5;
    QTest::newRow("out of range kept") << QByteArray("12") << 12;
    QTest::newRow("trailing text") << QByteArray("4 stars") << 4;
    QTest::newRow("leading space") << QByteArray(" 2") << 2;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("wraps to 8 bits") << QByteArray("300") << 44;
    QTest::newRow("huge saturates, then wraps") << QByteArray("99999999999") << -1;
    QTest::newRow("not a number") << QByteArray("abc") << 0;
    QTest::newRow("binary") << QByteArray("\xff\x00\x01", 3) << 0;
}

void TLRatingTest::readsStoredText()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, rating);
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    QVERIFY(TLMetadata::setMetadata(stored, TLRating::attributeName, path));
    QCOMPARE(int(TLRating::ratingForFileAtPath(path)), rating);
}

void TLRatingTest::reportsFailedWrites()
{
    QTemporaryDir folder;
    QVERIFY(!TLRating::setRating(3, QString()));
    QVERIFY(!TLRating::setRating(3, folder.filePath(QStringLiteral("missing"))));
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("f")));
    TL_REQUIRE_ATTRIBUTES(path);
    // A write the file system refuses is reported, not taken for success: a named pipe is
    // writable but can carry no user attributes.
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!TLRating::setRating(3, pipe));

    if (::geteuid() == 0)
        QSKIP("root may write read-only files");
    QVERIFY(TLRating::setRating(2, path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(!TLRating::setRating(4, path));
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(2));
}

void TLRatingTest::starImages()
{
    // Points in y-up coordinates at 1 pixel per point: the middle of the first place (a star
    // in rating 1 and up, a small dot otherwise) and the top of the star, which a dot lacks.
    const auto alphaAt = [](const TLScalableImage &image, qreal x, qreal y) {
        return image.bitmapForScale(1).pixelColor(int(x), int(image.size.height() - y)).alphaF();
    };
    QCOMPARE(TLRating::imageForRating(3).size, QSizeF(74, 13));
    QCOMPARE(TLRating::largeImageForRating(3).size, QSizeF(254, 43));
    QCOMPARE(TLRating::smallImageForRating(3).size, QSizeF(69, 12));
    QVERIFY(TLRating::imageForRating(0).isTemplate);

    const TLScalableImage three = TLRating::imageForRating(3);
    // Star tips at places 0 to 2 (x = i * 15 + 7), none at places 3 and 4.
    QVERIFY(alphaAt(three, 2 * 15 + 7, 10) > 0.3);
    QCOMPARE(alphaAt(three, 3 * 15 + 7, 10), 0.0);
    // Drawn at 0.8 alpha, then at three quarters of that.
    QVERIFY(qAbs(alphaAt(three, 7, 6.5) - 0.6) < 0.02);
    // A dot in the middle of an empty place.
    QVERIFY(alphaAt(three, 4 * 15 + 7, 6.5) > 0.3);

    // Out-of-range ratings are clamped: 12 shows five stars, -1 none.
    QCOMPARE(TLRating::imageForRating(12).bitmapForScale(1), TLRating::imageForRating(5).bitmapForScale(1));
    QCOMPARE(TLRating::imageForRating(-1).bitmapForScale(1), TLRating::imageForRating(0).bitmapForScale(1));

    // Reversed: small, opaque and white.
    const TLScalableImage reversed = TLRating::reversedImageForRating(2);
    QVERIFY(!reversed.isNull());
    QCOMPARE(reversed.size, QSizeF(69, 12));
    const QColor middle = reversed.bitmapForScale(1).pixelColor(6, 6);
    QVERIFY(middle.alpha() > 0);
    QCOMPARE(middle.red(), 255);
    QCOMPARE(middle.blue(), 255);
}

void TLRatingTest::ratingMenus()
{
    platform::Menu fiveItems;
    for (int index = 0; index < 5; ++index)
        fiveItems.addItem(new platform::MenuItem(QStringLiteral("r"), QString(), &fiveItems));
    TLRating::addRatingsToMenu(&fiveItems);
    for (platform::MenuItem *item : fiveItems.items())
        QCOMPARE(item->title(), QStringLiteral("r"));
    fiveItems.addItem(new platform::MenuItem(QStringLiteral("r"), QString(), &fiveItems));
    TLRating::addRatingsToMenu(&fiveItems);
    QCOMPARE(fiveItems.itemAtIndex(0)->title(), QStringLiteral("No Rating"));
    QCOMPARE(fiveItems.itemAtIndex(3)->title(), QStringLiteral("\u2605\u2605\u2605\u2606\u2606"));
    QCOMPARE(fiveItems.itemAtIndex(1)->toolTip(), QStringLiteral("1 Star"));
    QCOMPARE(fiveItems.itemAtIndex(5)->toolTip(), QStringLiteral("5 Stars"));

    platform::Menu menu;
    const std::unique_ptr<platform::MenuItem> holder = tl::test::placeInMainMenu(&menu);
    TLPreferences::setInt(1, AutoShortcutsRatings);
    QObject target;
    TLRatingMenuDelegate delegate;
    delegate.setTarget(&target);
    delegate.menuNeedsUpdate(&menu);
    TLPreferences::restoreDefaultValueForKey(AutoShortcutsRatings);
    QCOMPARE(menu.numberOfItems(), 6);
    QStringList keys;
    for (int index = 0; index < 6; ++index) {
        platform::MenuItem *item = menu.itemAtIndex(index);
        QCOMPARE(item->tag(), index);
        QCOMPARE(item->actionName(), QStringLiteral("setFileRating:"));
        QCOMPARE(item->target(), &target);
        keys.append(item->keyEquivalent());
    }
    QCOMPARE(keys, (QStringList{"9", "1", "2", "3", "4", "5"}));
}

void TLRatingTest::ratingMenuItemsAreReadable()
{
    // Drawn as a menu draws them, each choice is wider than the icon-sized speck a rating
    // picture shrinks to in a menu: its stars or its name, in the menu's text colour.
    platform::Menu menu;
    TLRatingMenuDelegate delegate;
    delegate.menuNeedsUpdate(&menu);
    menu.resize(menu.sizeHint());
    const QImage drawn = menu.grab().toImage();
    const int icon = menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu);
    for (int rating = 0; rating <= 5; ++rating) {
        const QRect row = menu.actionGeometry(menu.itemAtIndex(rating));
        const QColor background = drawn.pixelColor(row.topLeft() + QPoint(1, 1));
        const int ink = tl::test::inkColumns(drawn, row, background);
        QVERIFY2(ink > 2 * icon, qPrintable(QStringLiteral("rating %1: %2 columns").arg(rating).arg(ink)));
    }
}
