/*
 * Checks the snapshot TLFileInfo takes of a file: size, dates, rating, tags, bookmark, host,
 * volume and optional notes. Real files in temporary folders are given known contents and
 * attributes first, then a fresh TLFileInfo is made and compared. Paths that lead nowhere must
 * give fixed defaults.
 */
#include "tests/Tessellaray/Core/TLFileInfoTest.h"

#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QTemporaryDir>
#include <QTest>

void TLFileInfoTest::describesAnExistingFile()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("photo.jpg")), "12345");
    TL_REQUIRE_ATTRIBUTES(path);
    QVERIFY(TLRating::setRating(4, path));
    QVERIFY(TLTagCollection::setTagNames({QStringLiteral("Red")}, path));
    // A minute's allowance, so that coarse file timestamps cannot fall before the moment of
    // comparison.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);

    const TLFileInfo info = TLFileInfo::fileInfoWithPath(path);
    QCOMPARE(info.fileSize(), quint64(5));
    QCOMPARE(info.rating(), qint8(4));
    // The Red tag reads back as label number 6.
    QCOMPARE(info.tags().labels(), QList<int>{6});
    QVERIFY(info.modificationDate() > before);
    // Not every file system records a creation date; the agreed unknown date is accepted instead.
    QVERIFY(info.creationDate() > before || info.creationDate() == TLFileInfo::unknownDate());
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(info.bookmark()), path);
    // Temporary folders are local.
    QVERIFY(info.host().isNull());
    QVERIFY(info.volume() > 0);
}

void TLFileInfoTest::missingFileGivesDefaults()
{
    QTemporaryDir folder;
    // An empty path and a path to a missing file must behave alike: dates at the epoch rather than
    // invalid ones, zero size and rating, and no attributes at all instead of an empty map.
    for (const QString &path : {QString(), folder.filePath(QStringLiteral("missing.jpg"))}) {
        const TLFileInfo info(path);
        QVERIFY(info.bookmark().isNull());
        QCOMPARE(info.creationDate(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        QCOMPARE(info.modificationDate(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        QCOMPARE(info.fileSize(), quint64(0));
        QCOMPARE(info.rating(), qint8(0));
        QVERIFY(info.tags().tags().isEmpty());
        QVERIFY(!info.spotlightAttributes().has_value());
    }
}

void TLFileInfoTest::notesOnlyWhenCollected()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("photo.jpg")));
    TL_REQUIRE_ATTRIBUTES(path);
    QVERIFY(TLMetadata::setMetadata("Harbour", QStringLiteral("xdg.comment"), path));

    TLPreferences::setBool(false, CollectSpotlightAttributes);
    // A new TLFileInfo is made after each change of the preference, as the setting decides what
    // gets collected. The same file gives no value at first, although its comment is already
    // there.
    QVERIFY(!TLFileInfo(path).spotlightAttributes().has_value());
    TLPreferences::setBool(true, CollectSpotlightAttributes);
    const std::optional<QVariantMap> notes = TLFileInfo(path).spotlightAttributes();
    // Restored before the checks: a failing QVERIFY returns at once and would leave the preference
    // changed for later tests.
    TLPreferences::restoreDefaultValueForKey(CollectSpotlightAttributes);
    QVERIFY(notes.has_value());
    QCOMPARE(notes->value(QStringLiteral("notes")).toString(), QStringLiteral("Harbour"));
}
