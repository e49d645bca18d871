/*
 * Checks how slideshow options are cleaned when built, how defaults are derived from the stored
 * preferences, and what a finished run writes back to them. The first tests need only an options
 * object made from a map. The later ones first put a map under the preference key, then call the
 * code and compare the result or the map read back. That preference is the state the tests share,
 * so it is reset before each one.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowOptionsTest.h"

#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"

#include <QTest>

using Options = TLSlideshowOptions;

void TLSlideshowOptionsTest::init()
{
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
}

void TLSlideshowOptionsTest::outOfRangeValuesTakeFactoryValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("given");
    QTest::addColumn<bool>("kept");

    // Each upper limit is tried on both sides: 60 is kept and 61 is not, likewise 6 and 7, and
    // 42900 and 42901.
    QTest::newRow("time 61") << Options::timeBetweenItemsKey << qint64(61) << false;
    QTest::newRow("time 60") << Options::timeBetweenItemsKey << qint64(60) << true;
    QTest::newRow("time -1") << Options::timeBetweenItemsKey << qint64(-1) << false;
    QTest::newRow("transition 7") << Options::transitionTypeKey << qint64(7) << false;
    QTest::newRow("transition -2") << Options::transitionTypeKey << qint64(-2) << false;
    QTest::newRow("transition 6") << Options::transitionTypeKey << qint64(6) << true;
    // Here -1 is a valid value, unlike for the time between items, so the lower limit is tried at
    // -1 and -2.
    QTest::newRow("transition -1") << Options::transitionTypeKey << qint64(-1) << true;
    QTest::newRow("play time 42901") << Options::playTimeKey << qint64(42901) << false;
    QTest::newRow("play time 42900") << Options::playTimeKey << qint64(42900) << true;
}

void TLSlideshowOptionsTest::outOfRangeValuesTakeFactoryValues()
{
    QFETCH(QString, key);
    QFETCH(qint64, given);
    QFETCH(bool, kept);

    // The constructor does the range check, so a bad value is already replaced when it is first
    // read. Given 61, the time reads as the factory value; given 60, it reads as 60.
    const Options options(QVariantMap{{key, given}});
    const QVariant expected = kept ? QVariant(given) : Options::factoryOptions().value(key);
    // An invalid variant converts to 0, so a key without a factory value could otherwise match a
    // missing option by accident.
    QVERIFY(expected.isValid());
    QCOMPARE(options.value(key).toLongLong(), expected.toLongLong());
}

void TLSlideshowOptionsTest::missingTimeStaysMissing()
{
    // Factory values replace bad entries but do not fill in absent ones. An absent number reads as
    // 0, so contains() is what tells "not given" from a real zero.
    const Options options(QVariantMap{{Options::transitionTypeKey, 2}});
    QVERIFY(!options.contains(Options::timeBetweenItemsKey));
    QVERIFY(!options.contains(Options::playTimeKey));
    QCOMPARE(options.intValue(Options::timeBetweenItemsKey), 0);
}

void TLSlideshowOptionsTest::moviesBecomeVideoAndCustomTypesArePicturesOrVideo()
{
    // A stored 1 is read as 6 when the types to open are asked for.
    const Options movies(QVariantMap{{Options::typesKey, 1}});
    QCOMPARE(movies.openTypes().types(), qint64(6));

    // Of the four entries, the sound and the plain text are dropped and the repeated PNG is
    // merged, which leaves a list of one.
    const Options custom(QVariantMap{{Options::typesKey, 7},
                                     {Options::filteredTypesKey,
                                      QStringList{QStringLiteral("public.png"), QStringLiteral("public.mp3"),
                                                  QStringLiteral("public.png"), QStringLiteral("public.plain-text")}}});
    QCOMPARE(custom.openTypes().filteredTypes(), std::optional(QStringList{QStringLiteral("public.png")}));
}

void TLSlideshowOptionsTest::timeBetweenItemsObserverHearsChanges()
{
    // The 3 is set before the observer is attached, so the count starts at nothing heard.
    Options options(QVariantMap{{Options::timeBetweenItemsKey, 3}});
    int heard = 0;
    options.setTimeBetweenItemsObserver([&heard] { ++heard; });
    // A change to another key must not reach this observer; only the step from 3 to 4 below
    // counts.
    options.setValue(Options::transitionTypeKey, 2);
    QCOMPARE(heard, 0);
    options.setValue(Options::timeBetweenItemsKey, 4);
    QCOMPARE(heard, 1);
}

void TLSlideshowOptionsTest::defaultsResetTheFolderFilter()
{
    const QVariantMap factory = Options::factoryOptions();
    // The first four entries are the ones to be reset; the time and the unknown key show that the
    // rest of the stored map passes through.
    TLPreferences::setObject(QVariantMap{{Options::labelsKey, 5},
                                         {Options::minimumRatingKey, 3},
                                         {Options::openNestedFoldersKey, true},
                                         {Options::sortingKey, 4},
                                         {Options::timeBetweenItemsKey, 9},
                                         {QStringLiteral("stray"), 1}},
                             SlideshowOptions);
    const QVariantMap defaults = Options::defaultOptions();
    // Compared with the factory map instead of fixed numbers, so the test holds if a factory value
    // changes.
    for (const QString &key : {Options::labelsKey, Options::minimumRatingKey, Options::openNestedFoldersKey,
                               Options::sortingKey})
        QCOMPARE(defaults.value(key), factory.value(key));
    QCOMPARE(defaults.value(Options::timeBetweenItemsKey).toInt(), 9);
    QCOMPARE(defaults.value(QStringLiteral("stray")).toInt(), 1);
}

void TLSlideshowOptionsTest::browserDefaults()
{
    // The flag decides the sorting: 3 when true, -1 when false.
    const QVariantMap single = Options::defaultBrowserOptions(true);
    QCOMPARE(single.value(Options::sortingKey).toInt(), 3);
    QCOMPARE(single.value(Options::typesKey).toInt(), 6);
    QCOMPARE(Options::defaultBrowserOptions(false).value(Options::sortingKey).toInt(), -1);
}

void TLSlideshowOptionsTest::writeBackMergesTheRunIntoStoredOptions()
{
    // The stored map and the run disagree on labels, types and bookmarks, so the map read back
    // shows which side won for each key.
    TLPreferences::setObject(QVariantMap{{Options::labelsKey, 2},
                                         {Options::folderBookmarksKey, QVariantList{QByteArray("b")}},
                                         {Options::typesKey, 3},
                                         {QStringLiteral("kept"), true}},
                             SlideshowOptions);
    Options options(QVariantMap{{Options::timeBetweenItemsKey, 7},
                                {Options::transitionTypeKey, 4},
                                {Options::playModeKey, 1},
                                {Options::sortingKey, 5},
                                {Options::typesKey, 1},
                                {Options::labelsKey, 9},
                                {Options::folderBookmarksKey, QVariantList()},
                                {Options::historyKey, QVariantList{QStringLiteral("/h")}},
                                {QStringLiteral("sortOrder"), 1},
                                {QStringLiteral("source"), 1}});
    // With false, the run's play mode of 1 is stored; the next test passes true, where the same 1
    // is not.
    options.writeBack(false);

    const QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(stored.value(Options::timeBetweenItemsKey).toInt(), 7);
    QCOMPARE(stored.value(Options::transitionTypeKey).toInt(), 4);
    QCOMPARE(stored.value(Options::playModeKey).toInt(), 1);
    QCOMPARE(stored.value(Options::sortingKey).toInt(), 5);
    QCOMPARE(stored.value(Options::historyKey).toList().size(), 1);
    // The folder filter and folders are the Start panel's to store.
    QCOMPARE(stored.value(Options::labelsKey).toInt(), 2);
    QCOMPARE(stored.value(Options::typesKey).toInt(), 3);
    QCOMPARE(stored.value(Options::folderBookmarksKey).toList().size(), 1);
    // A key known only to the stored map survives, so the write is a merge and not a replacement.
    // The two keys below belong to the run alone and are left out.
    QVERIFY(stored.value(QStringLiteral("kept")).toBool());
    QVERIFY(!stored.contains(QStringLiteral("sortOrder")));
    QVERIFY(!stored.contains(QStringLiteral("source")));
    // The live options got their filter back.
    QCOMPARE(options.value(Options::typesKey).toInt(), 6);
}

void TLSlideshowOptionsTest::writeBackKeepsStoredSortingAndOneShotPlayMode()
{
    // Both stored values differ from the run's, so an unwanted write would show.
    TLPreferences::setObject(QVariantMap{{Options::sortingKey, 2}, {Options::playModeKey, -1}}, SlideshowOptions);
    Options options(QVariantMap{{Options::sortingKey, -1}, {Options::playModeKey, 1}});
    options.writeBack(true);
    QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    // A sorting of -1 is not written, so the stored 2 stays; with true, a play mode of 1 likewise
    // leaves the stored -1.
    QCOMPARE(stored.value(Options::sortingKey).toInt(), 2);
    QCOMPARE(stored.value(Options::playModeKey).toInt(), -1);

    // A one-shot run that the person switched to looping stores that.
    Options looped(QVariantMap{{Options::sortingKey, 3}, {Options::playModeKey, 0}});
    looped.writeBack(true);
    stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    // A sorting other than -1 is written even with true, and so is play mode 0.
    QCOMPARE(stored.value(Options::sortingKey).toInt(), 3);
    QCOMPARE(stored.value(Options::playModeKey).toInt(), 0);
}
