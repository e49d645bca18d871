/*
 * Checks typed reading and writing of preferences against the real user defaults store. Qt Test
 * calls init before each test function, so the values one test writes do not reach the next.
 */
#include "tests/Tessellaray/Core/TLPreferencesTest.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QTest>

void TLPreferencesTest::init()
{
    // The stored domain is emptied first, so the setup that follows starts with no values left by
    // an earlier test.
    platform::UserDefaults::standard().setPersistentDomain({}, platform::Bundle::identifier());
    TLApplication::initializeClass();
}

void TLPreferencesTest::typedSettersAndGetters()
{
    TLPreferences::setBool(true, UseAppleRemote);
    TLPreferences::setInt(-42, NumberOfRecentItems);
    TLPreferences::setFloat(0.25f, ThumbnailQuality);
    QVERIFY(TLPreferences::boolForKey(UseAppleRemote));
    QCOMPARE(TLPreferences::intForKey(NumberOfRecentItems), -42);
    QCOMPARE(TLPreferences::floatForKey(ThumbnailQuality), 0.25f);
    // An int is stored as a 64-bit integer, so code reading the raw object must not expect
    // QMetaType::Int.
    QCOMPARE(TLPreferences::objectForKey(NumberOfRecentItems).typeId(), QMetaType::LongLong);

    QVERIFY(!TLPreferences::boolForKey(QStringLiteral("NoSuchKey")));
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("NoSuchKey")), 0);
    QVERIFY(!TLPreferences::objectForKey(QStringLiteral("NoSuchKey")).isValid());
}

void TLPreferencesTest::nilValueKeepsStoredValue()
{
    TLPreferences::setObject(QStringLiteral("/home/someone/Pictures"), LastImageDirectory);
    // An invalid QVariant is ignored rather than treated as a removal; restoreDefaultValueForKey
    // is the way back to the factory value.
    TLPreferences::setObject(QVariant(), LastImageDirectory);
    QCOMPARE(TLPreferences::objectForKey(LastImageDirectory).toString(), QStringLiteral("/home/someone/Pictures"));
}

void TLPreferencesTest::restoringBringsFactoryValueBack()
{
    const int factory = TLApplication::factoryDefaults().value(ThumbnailSize).toInt();
    // Moving away from the factory value first proves that the restore changes something.
    TLPreferences::setInt(factory + 100, ThumbnailSize);
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), factory + 100);
    TLPreferences::restoreDefaultValueForKey(ThumbnailSize);
    QCOMPARE(TLPreferences::intForKey(ThumbnailSize), factory);
}

void TLPreferencesTest::intIsCutTo32Bits()
{
    // 0x100000005 is 2^32 + 5; keeping the low 32 bits leaves 5.
    TLPreferences::setObject(qint64(0x100000005), NumberOfRecentItems);
    QCOMPARE(TLPreferences::intForKey(NumberOfRecentItems), 5);
    TLPreferences::setObject(QStringLiteral("not a number"), NumberOfRecentItems);
    QCOMPARE(TLPreferences::intForKey(NumberOfRecentItems), 0);
}
