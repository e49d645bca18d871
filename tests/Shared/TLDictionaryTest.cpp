/*
 * Checks that DictionaryContainsObject finds an object among the keys of a map or inside those
 * values that are lists, using one small alias map for all rows.
 */
#include "tests/Shared/TLDictionaryTest.h"

#include "Shared/TLDictionary.h"

#include <QStringList>
#include <QTest>

void TLDictionaryTest::dictionaryContainsObject_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("expected");
    QTest::newRow("a key") << QVariant("creationdate") << true;
    QTest::newRow("an alternative in a list") << QVariant("com.apple.quicktime.creationdate") << true;
    QTest::newRow("an alternative in a string list") << QVariant("©day") << true;
    // The list holds the integer 7 and is asked for the double 7.0: numbers match across types,
    // but the text "7" in the next row does not.
    QTest::newRow("a number in a list, by value") << QVariant(7.0) << true;
    QTest::newRow("a number's text is not the number") << QVariant("7") << false;
    // This is a key of an inner map; values that are maps are not searched.
    QTest::newRow("inside a value that is no list") << QVariant("nested") << false;
    QTest::newRow("absent") << QVariant("title") << false;
}

void TLDictionaryTest::dictionaryContainsObject()
{
    QFETCH(QVariant, object);
    QFETCH(bool, expected);
    const QVariantMap aliases{
        {"creationdate", QVariantList{"com.apple.quicktime.creationdate", 7}},
        {"date", QStringList{"©day"}},
        {"other", QVariantMap{{"nested", 1}}},
    };
    QCOMPARE(DictionaryContainsObject(aliases, object), expected);
}
