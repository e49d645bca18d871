#include "tests/Tessellaray/Core/TLApplicationTest.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QTest>

using platform::Screen;
using platform::UserDefaults;

namespace {

const QString imageToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.imageToolbarV2");
const QString movieToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.movieToolbarV2");
const QString browserToolbar = QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.browserToolbarV2");
const QString slideshowFrame = QStringLiteral("NSWindow Frame SlideshowControlsPanel");
const QByteArray printInfo("archived print information");

void resetStoredPreferences()
{
    UserDefaults::standard().setPersistentDomain({}, platform::Bundle::identifier());
}

QVariantMap slideshow(qint64 transitionType, qint64 sorting)
{
    return {{QStringLiteral("transitionType"), transitionType}, {QStringLiteral("sorting"), sorting}};
}

} // namespace

void TLApplicationTest::init()
{
    Screen::setFakeScreens({Screen(1.0)});
    resetStoredPreferences();
    TLApplication::initializeClass();
}

void TLApplicationTest::cleanup()
{
    Screen::clearFakeScreens();
}

void TLApplicationTest::factoryDefaultsHaveEveryKeyTheStartNeeds()
{
    const QVariantMap factory = TLApplication::factoryDefaults();
    for (const QString &key : {ThumbnailSize, ThumbnailQuality, SlideshowOptions, UseAppleRemote,
                               UseSystemWindowCyclingHotKey, SortWindowMenuAlphabetically,
                               PlaySoundInBackground, EnableSpeechRecognition, ImageAdjustmentPanelOpen,
                               KeywordsPanelOpen, DestinationFoldersPanelOpen, MovieAnimationMaximumSeconds})
        QVERIFY2(factory.contains(key), qPrintable(key));
    const QVariantMap options = factory.value(SlideshowOptions).toMap();
    QVERIFY(options.contains(QStringLiteral("transitionType")));
    QVERIFY(options.contains(QStringLiteral("sorting")));
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), factory.value(ThumbnailSize).toInt());
}

void TLApplicationTest::highResolutionScreenRaisesThumbnailSize()
{
    Screen::setFakeScreens({Screen(1.0), Screen(2.0)});
    TLApplication::initializeClass();
    QCOMPARE(TLApplication::factoryDefaults().value(ThumbnailSize).toLongLong(), 512);
    QCOMPARE(UserDefaults::standard().registrationDomain().value(ThumbnailSize).toLongLong(), 512);
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), 512);
}

void TLApplicationTest::dictionaryPreferencesGainMissingSubKeys()
{
    const QVariantMap factory = TLApplication::factoryDefaults().value(SlideshowOptions).toMap();
    // An older version stored fewer sub-keys, one of its own, and its own values.
    TLPreferences::setObject(QVariantMap{{QStringLiteral("transitionType"), qint64(5)},
                                         {QStringLiteral("retired"), QStringLiteral("kept")}},
                             SlideshowOptions);
    TLApplication::initializeClass();
    const QVariantMap completed = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(completed.value(QStringLiteral("transitionType")).toLongLong(), 5);
    QCOMPARE(completed.value(QStringLiteral("retired")).toString(), QStringLiteral("kept"));
    QCOMPARE(completed.value(QStringLiteral("sorting")), factory.value(QStringLiteral("sorting")));

    // A stored value that is no dictionary gives way to the factory dictionary.
    TLPreferences::setObject(QStringLiteral("garbage"), SlideshowOptions);
    TLApplication::initializeClass();
    QCOMPARE(TLPreferences::objectForKey(SlideshowOptions).toMap(), factory);
}

void TLApplicationTest::migration_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("build");
    QTest::addColumn<QVariantMap>("stored");
    // Keys whose stored value must be the given one afterwards; an invalid value: not stored.
    QTest::addColumn<QVariantMap>("expected");

    const QVariantMap factoryOptions = slideshow(1, 0);
    const QByteArray compressed = TLData::dataCompressedWithGZIP(printInfo);
    const QVariantMap everything{
        {imageToolbar, QStringLiteral("i")}, {movieToolbar, QStringLiteral("m")},
        {browserToolbar, QStringLiteral("b")}, {slideshowFrame, QStringLiteral("{{0, 0}, {1, 1}}")},
        {ThumbnailSize, qint64(128)}, {ThumbnailQuality, 0.5},
        {DefaultBrowserSortCriterion, qint64(3)}, {QStringLiteral("BrowserPrintInfo"), printInfo},
        {QStringLiteral("ImagePrintInfo"), printInfo}, {BrowserContactSheetSettings, QVariantMap()},
        {SlideshowOptions, slideshow(4, 5)}};

    QTest::newRow("first launch runs nothing")
        << 0 << 1200 << everything
        << QVariantMap{{imageToolbar, QStringLiteral("i")}, {ThumbnailSize, qint64(128)},
                       {QStringLiteral("BrowserPrintInfo"), printInfo},
                       {SlideshowOptions, slideshow(4, 5)}, {LastLaunchBuild, qint64(1200)}};
    QTest::newRow("upgrade from 150")
        << 150 << 1200 << everything
        << QVariantMap{{imageToolbar, QVariant()}, {movieToolbar, QVariant()}, {browserToolbar, QVariant()},
                       {slideshowFrame, QVariant()}, {ThumbnailSize, QVariant()},
                       {ThumbnailQuality, QVariant()}, {DefaultBrowserSortCriterion, QVariant()},
                       {BrowserContactSheetSettings, QVariant()},
                       {QStringLiteral("BrowserPrintInfo"), QVariant()},
                       {BrowserPrintInfoData, QVariant()}, {ImagePrintInfoData, QVariant()},
                       {SlideshowOptions, factoryOptions}, {LastLaunchBuild, qint64(1200)}};
    QTest::newRow("older build converts print information and keeps it")
        << 300 << 250 << everything
        << QVariantMap{{QStringLiteral("BrowserPrintInfo"), QVariant()},
                       {QStringLiteral("ImagePrintInfo"), QVariant()},
                       {BrowserPrintInfoData, compressed}, {ImagePrintInfoData, compressed},
                       {ThumbnailSize, qint64(128)}, {slideshowFrame, QStringLiteral("{{0, 0}, {1, 1}}")},
                       {SlideshowOptions, slideshow(4, 5)}, {imageToolbar, QVariant()},
                       {LastLaunchBuild, qint64(250)}};
    QTest::newRow("existing print data is not replaced")
        << 300 << 250
        << QVariantMap{{QStringLiteral("BrowserPrintInfo"), printInfo}, {BrowserPrintInfoData, QByteArray("new")}}
        << QVariantMap{{BrowserPrintInfoData, QByteArray("new")}, {QStringLiteral("BrowserPrintInfo"), QVariant()}};
    QTest::newRow("transition reset only from non-zero before 215")
        << 214 << 1200 << QVariantMap{{SlideshowOptions, slideshow(0, 5)}}
        << QVariantMap{{SlideshowOptions, factoryOptions}};
    QTest::newRow("from 300 slideshow options stay")
        << 300 << 1200 << QVariantMap{{SlideshowOptions, slideshow(4, 5)}}
        << QVariantMap{{SlideshowOptions, slideshow(4, 5)}};
    QTest::newRow("any newer build drops print data")
        << 1100 << 1200
        << QVariantMap{{BrowserPrintInfoData, QByteArray("x")}, {ImagePrintInfoData, QByteArray("y")},
                       {imageToolbar, QStringLiteral("i")}}
        << QVariantMap{{BrowserPrintInfoData, QVariant()}, {ImagePrintInfoData, QVariant()},
                       {imageToolbar, QStringLiteral("i")}, {LastLaunchBuild, qint64(1200)}};
}

void TLApplicationTest::migration()
{
    QFETCH(int, last);
    QFETCH(int, build);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);

    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        TLPreferences::setObject(it.value(), it.key());
    if (last != 0)
        TLPreferences::setInt(last, LastLaunchBuild);

    TLApplication::migratePreferencesToBuild(build);

    const QVariantMap domain = UserDefaults::standard().persistentDomainForName(platform::Bundle::identifier());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        if (!it.value().isValid())
            QVERIFY2(!domain.contains(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(domain.value(it.key()), it.value());
    }
}

void TLApplicationTest::secondLaunchOfSameBuildRunsNoStep()
{
    const int build = platform::Bundle::buildNumber();
    TLPreferences::setInt(build - 1, LastLaunchBuild);
    TLPreferences::setObject(QByteArray("first"), ImagePrintInfoData);
    TLApplication::migratePreferencesToBuild(build);
    QVERIFY(!TLPreferences::objectForKey(ImagePrintInfoData).isValid());

    TLPreferences::setObject(QByteArray("second"), ImagePrintInfoData);
    TLApplication::migratePreferencesToBuild(build);
    QCOMPARE(TLPreferences::objectForKey(ImagePrintInfoData).toByteArray(), QByteArray("second"));
    QCOMPARE(TLPreferences::intForKey(LastLaunchBuild), build);
}
