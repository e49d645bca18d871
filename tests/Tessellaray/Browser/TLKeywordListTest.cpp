/*
 * Checks the shared keyword list together with the preference that stores it: adding, removing and
 * moving keywords, looking them up by index strings, reading damaged preferences, and taking in
 * the keywords of an opened document. The list is one object for the whole process, so what a test
 * leaves in it would reach the next. Tests therefore begin by storing known contents and
 * reloading, and cleanup() empties the list after each test function and data row.
 */
#include "tests/Tessellaray/Browser/TLKeywordListTest.h"

#include "Platform/Errors/Error.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The preference is set first, since reload() takes the keywords from it. The pointer is to the
// shared list, so a later call changes what an earlier caller sees.
TLKeywordList *listOf(const QStringList &keywords)
{
    TLPreferences::setObject(QVariantList(keywords.cbegin(), keywords.cend()), Keywords);
    TLKeywordList::shared()->reload();
    return TLKeywordList::shared();
}

} // namespace

void TLKeywordListTest::cleanup()
{
    listOf({});
}

void TLKeywordListTest::addingKeepsOrderAndStores()
{
    TLKeywordList *list = listOf({QStringLiteral("sky")});
    // Created after listOf(), so that the reload there is not counted.
    QSignalSpy changed(list, &TLKeywordList::keywordsChanged);
    // A control character (from a damaged file) cannot be stored and stays out of the list.
    const QStringList given{QStringLiteral("sea"), QStringLiteral("sky"), QStringLiteral("Sky"), QString(),
                            QStringLiteral("sea"), QStringLiteral("dam\001aged")};
    // The return value is the list as given, with its duplicates, empty string and damaged entry;
    // only the stored list is filtered. Of the six entries, "sea" and "Sky" are new.
    QCOMPARE(list->addKeywords(given), given);
    QCOMPARE(list->keywords(),
             (QStringList{QStringLiteral("sky"), QStringLiteral("sea"), QStringLiteral("Sky")}));
    QCOMPARE(TLPreferences::objectForKey(Keywords).toStringList(), list->keywords());
    // Two keywords were added, but the change is announced once for the whole call.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list->indexOfKeyword(QStringLiteral("Sky")), 2);
    // Lookup is by exact case, just as "sky" and "Sky" count as two keywords; -1 means not found.
    QCOMPARE(list->indexOfKeyword(QStringLiteral("SKY")), -1);
    QVERIFY(list->addKeywords({}).isEmpty());

    list->removeKeywords({QStringLiteral("sky"), QStringLiteral("absent")});
    QCOMPARE(list->keywords(), (QStringList{QStringLiteral("sea"), QStringLiteral("Sky")}));
    QCOMPARE(TLPreferences::objectForKey(Keywords).toStringList(), list->keywords());
}

void TLKeywordListTest::storedListIsCleanedWhenRead()
{
    // Another program's preferences file may hold anything under the key.
    TLPreferences::setObject(QVariantList{QStringLiteral("a"), 7, QStringLiteral("a"), QString(),
                                          QVariantMap(), QStringLiteral("b")},
                             Keywords);
    // The 7 is dropped and not turned into text, and of the two "a" entries one remains.
    TLKeywordList::shared()->reload();
    QCOMPARE(TLKeywordList::shared()->keywords(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    TLPreferences::setObject(QStringLiteral("not a list"), Keywords);
    TLKeywordList::shared()->reload();
    // A plain string under the key gives an empty list, not a list of one keyword.
    QVERIFY(TLKeywordList::shared()->keywords().isEmpty());
}

// The indexes point into a, b, c. In "2,5,0", 2 gives c, 5 lies outside and is skipped, and 0
// gives a.
void TLKeywordListTest::indexStrings_data()
{
    QTest::addColumn<QString>("indexes");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("in the order given, outside skipped") << QStringLiteral("2,5,0") << QStringList{"c", "a"};
    QTest::newRow("spaces, and no digits counts as 0") << QStringLiteral(" 1 ,x") << QStringList{"b", "a"};
    QTest::newRow("digits up to the first other character")
        << QStringLiteral("1b,2") << QStringList{"b", "c"};
    QTest::newRow("negative") << QStringLiteral("-1") << QStringList();
    // Too large for a 64-bit integer, so it must count as out of range and not wrap round to a
    // valid index.
    QTest::newRow("twenty digits") << QStringLiteral("99999999999999999999") << QStringList();
    // An empty string names no index at all, although a part without digits, like the x above,
    // counts as 0.
    QTest::newRow("empty") << QString() << QStringList();
}

void TLKeywordListTest::indexStrings()
{
    QFETCH(QString, indexes);
    QFETCH(QStringList, found);
    TLKeywordList *list = listOf({QStringLiteral("z")});
    QCOMPARE(list->keywordsWithIndexString(indexes,
                                           {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
             found);
    // What was found is known from then on, after what was known before.
    QCOMPARE(list->keywords(), QStringList{QStringLiteral("z")} + found);
    // With no keywords to choose from, even index 0 is out of range.
    QVERIFY(list->keywordsWithIndexString(QStringLiteral("0"), {}).isEmpty());
}

// The target row is a gap counted before the moved rows are taken out. Moving {0, 2} to gap 2 of
// abc leaves b; one moved row lay before the gap, so the block goes in at 2 - 1 = 1, giving bac.
void TLKeywordListTest::movingRows_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    QTest::newRow("first to the end") << QList<int>{0} << 3 << QStringLiteral("bca");
    QTest::newRow("last to the top") << QList<int>{2} << 0 << QStringLiteral("cab");
    QTest::newRow("onto its own place") << QList<int>{1} << 1 << QStringLiteral("abc");
    QTest::newRow("two apart become a block") << QList<int>{0, 2} << 2 << QStringLiteral("bac");
    QTest::newRow("rows out of range are left out") << QList<int>{7, -1, 0} << 2 << QStringLiteral("bac");
}

void TLKeywordListTest::movingRows()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, row);
    QFETCH(QString, after);
    TLKeywordList *list = listOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QVERIFY(list->moveKeywords(rows, row));
    QCOMPARE(list->keywords().join(QString()), after);
    QCOMPARE(TLPreferences::objectForKey(Keywords).toStringList(), list->keywords());
    // With no valid row left there is nothing to move and the answer is false, whereas a move onto
    // its own place still answers true.
    QVERIFY(!list->moveKeywords({5}, 0));
}

void TLKeywordListTest::anOpenedCatalogAddsItsKeywords()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("catalog.brsr"));
    {
        // The block ends the first document's life before the file is opened again.
        TLBrowserDocument document;
        document.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/p/one.jpg")}}}, 0);
        const TLBrowserItemPtr item = document.itemsSortedByIndex().first();
        item->addObject(QStringLiteral("keywords"),
                        document.keywordObjectForKeyword(QStringLiteral("zebra"), true));
        platform::Error error;
        QVERIFY2(document.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                    platform::Document::SaveAsOperation, &error),
                 qPrintable(error.localizedDescription()));
    }
    // Resets the list after saving, so "zebra" can only come from opening the file.
    TLKeywordList *list = listOf({QStringLiteral("known")});
    TLBrowserDocument reopened;
    QVERIFY(reopened.initWithContentsOfURL(QUrl::fromLocalFile(path),
                                           TLBrowserDocument::readableTypes().first(), nullptr));
    QCOMPARE(list->keywords(), (QStringList{QStringLiteral("known"), QStringLiteral("zebra")}));
}
