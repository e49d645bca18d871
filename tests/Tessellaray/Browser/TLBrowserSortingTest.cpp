/*
 * Checks how a browser's items are ordered, searched and matched by folder, using an in-memory
 * document rather than files on disk. browserOfRows() turns a table of rows into items, and the
 * sorting test runs the descriptors of a criterion over them and compares the resulting names. The
 * search and sibling tests evaluate predicates item by item in index order, so their expected
 * names are listed in that order. The last test sends predicates through their text form and back,
 * and expects a warning for each text that is refused.
 */
#include "tests/Tessellaray/Browser/TLBrowserSortingTest.h"

#include "Platform/Predicates/SortDescriptor.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

struct Row
{
    const char *path;
    const char *type;
    qint64 fileSize;
    qint64 label;
    qint64 rating;
    const char *dimensions; // null: none
    const char *duration;   // null: none
    qint64 created;         // days after 2020-01-01
};

// In their persistent order (index 0 to 3).
const Row rows[] = {
    {"/x/b10.jpg", "public.jpeg", 300, 2, 3, "{10, 10}", nullptr, 3},
    {"/x/b9.jpg", "public.jpeg", 100, 2, 1, "{20, 20}", nullptr, 1},
    {"/y/a.mov", "com.apple.quicktime-movie", 200, 1, 3, "{5, 5}", "0:10", 2},
    {"/y/c.mov", "com.apple.quicktime-movie", 200, 0, 0, nullptr, "0:09", 0},
};

// A browser of the four items above, in memory.
std::unique_ptr<TLBrowserDocument> browserOfRows()
{
    auto document = std::make_unique<TLBrowserDocument>();
    QList<QVariantMap> records;
    for (const Row &row : rows)
        records.append({{QStringLiteral("path"), QString::fromLatin1(row.path)}});
    // The records go in together in row order, which is what lets the loop below pair the item at
    // index i with rows[i].
    document->insertFileItems(records, 0);
    const QList<TLBrowserItemPtr> items = document->itemsSortedByIndex();
    for (int i = 0; i < items.size(); ++i) {
        const Row &row = rows[i];
        const TLBrowserItemPtr &item = items.at(i);
        item->setValue(QStringLiteral("type"), QString::fromLatin1(row.type));
        item->setValue(QStringLiteral("fileSize"), row.fileSize);
        item->setValue(QStringLiteral("label"), row.label);
        item->setValue(QStringLiteral("rating"), row.rating);
        // A missing value is stored as an invalid QVariant, not as an empty string, so the sort
        // meets an item that has no dimensions at all.
        item->setValue(QStringLiteral("dimensions"), row.dimensions ? QVariant(QString::fromLatin1(row.dimensions)) : QVariant());
        item->setValue(QStringLiteral("durationString"),
                       row.duration ? QVariant(QString::fromLatin1(row.duration)) : QVariant());
        item->setValue(QStringLiteral("creationDate"),
                       QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addDays(row.created));
    }
    return document;
}

QStringList namesInOrder(const QList<platform::KeyValueObject> &objects)
{
    QStringList names;
    for (const platform::KeyValueObject &object : objects)
        names.append(object->valueForKey(QStringLiteral("name")).toString());
    return names;
}

// The range constructor converts each item pointer to the key-value pointer type that
// SortDescriptor::sorted() works on.
QList<platform::KeyValueObject> objects(const QList<TLBrowserItemPtr> &items)
{
    return QList<platform::KeyValueObject>(items.cbegin(), items.cend());
}

} // namespace

void TLBrowserSortingTest::initTestCase()
{
    TLError::registerTexts();
    QVERIFY(TLDocumentController::sharedDocumentController());
}

void TLBrowserSortingTest::criteriaOrderItems_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("order"); // names joined by spaces; "content": the order given

    QTest::newRow("own order") << -1 << true << "b10.jpg b9.jpg a.mov c.mov";
    QTest::newRow("own order is always ascending") << -1 << false << "b10.jpg b9.jpg a.mov c.mov";
    // Digits compare as numbers: 9 comes before 10, although a character comparison would put
    // "b10" before "b9".
    QTest::newRow("name in file-name order") << 1 << true << "a.mov b9.jpg b10.jpg c.mov";
    QTest::newRow("name descending") << 1 << false << "c.mov b10.jpg b9.jpg a.mov";
    QTest::newRow("path") << 2 << true << "b9.jpg b10.jpg a.mov c.mov";
    QTest::newRow("kind, then name") << 3 << true << "b9.jpg b10.jpg a.mov c.mov";
    QTest::newRow("creation date") << 4 << true << "c.mov b9.jpg a.mov b10.jpg";
    QTest::newRow("size, ties by index") << 7 << true << "b9.jpg a.mov c.mov b10.jpg";
    // Descending reverses the tie as well: a.mov (index 2) and c.mov (index 3) are both 200 in
    // size, so c.mov now comes first.
    QTest::newRow("size descending, ties by index descending") << 7 << false << "b10.jpg c.mov a.mov b9.jpg";
    // The areas are none for c.mov, 25 for a.mov, 100 for b10.jpg and 400 for b9.jpg; an item
    // without dimensions sorts before the smallest one.
    QTest::newRow("dimensions by area") << 10 << true << "c.mov a.mov b10.jpg b9.jpg";
    QTest::newRow("label, ties by index") << 11 << true << "c.mov a.mov b10.jpg b9.jpg";
    // The ratings are 0, 1, 3 and 3; the tie goes to b10.jpg at index 0 ahead of a.mov at index 2.
    QTest::newRow("rating, ties by index") << 12 << true << "c.mov b9.jpg b10.jpg a.mov";
    // The two pictures have no duration, so they lead and are ordered by name, b9 before b10; then
    // 0:09 comes before 0:10.
    QTest::newRow("duration by value, then name") << 14 << true << "b9.jpg b10.jpg c.mov a.mov";
    for (const int unordered : {0, 8, 9, 13, 15})
        QTest::addRow("code %d gives no order", unordered) << unordered << true << "content";
}

void TLBrowserSortingTest::criteriaOrderItems()
{
    QFETCH(int, criterion);
    QFETCH(bool, ascending);
    QFETCH(QString, order);
    const std::unique_ptr<TLBrowserDocument> document = browserOfRows();
    // items() is not assumed to be in index order, so the "content" rows take their expected names
    // from this same list.
    const QList<platform::KeyValueObject> content = objects(document->items());
    const QList<platform::SortDescriptor> descriptors =
        TLBrowserSorting::sortDescriptorsForCriterion(criterion, ascending);
    const QStringList expected = order == QLatin1String("content") ? namesInOrder(content) : order.split(QLatin1Char(' '));
    QCOMPARE(namesInOrder(platform::SortDescriptor::sorted(content, descriptors)), expected);
    // Comparing names alone would also accept descriptors that happen to reproduce the given
    // order, so these codes must yield no descriptors.
    if (order == QLatin1String("content"))
        QVERIFY(descriptors.isEmpty());
}

void TLBrowserSortingTest::searchFiltersExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("matches");
    QTest::newRow("name, any case") << "B9" << "b9.jpg";
    QTest::newRow("path") << "/y/" << "a.mov c.mov";
    QTest::newRow("notes contain") << "UNSE" << "a.mov";
    QTest::newRow("keyword begins with") << "hol" << "b10.jpg";
    QTest::newRow("keyword in its middle does not count") << "iday" << "";
    QTest::newRow("no match") << "zebra" << "";
    // Read as a wildcard this would match both movies; as plain text it needs an asterisk in the
    // item, and none has one.
    QTest::newRow("wildcards are plain characters") << "*.mov" << "";
}

void TLBrowserSortingTest::searchFiltersExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, matches);
    const std::unique_ptr<TLBrowserDocument> document = browserOfRows();
    const QList<TLBrowserItemPtr> items = document->itemsSortedByIndex();
    items.at(2)->setValue(QStringLiteral("notes"), QStringLiteral("Sunset over the bay"));
    items.at(0)->setObjects(QStringLiteral("keywords"), {document->keywordObjectForKeyword(QStringLiteral("Holiday"), true)});
    // Proves the keyword is in place. Without it the "iday" row, which expects no match, would
    // pass for the wrong reason.
    QCOMPARE(items.at(0)->arrangedKeywords(), QStringList{QStringLiteral("Holiday")});

    const platform::Predicate search = TLBrowserSorting::searchPredicate(text);
    QStringList found;
    for (const TLBrowserItemPtr &item : items) {
        if (search.evaluate(*item))
            found.append(item->name());
    }
    // Joining an empty list gives an empty string, which is how the rows without a match are
    // expressed.
    QCOMPARE(found.join(QLatin1Char(' ')), matches);
}

// The folders are chosen so that a looser comparison shows up: "Trips 2" would match a prefix
// test, and "Tr?ps" or "Tr*" used as a pattern would also take in "Trips". Only letter case is
// ignored, so "Trips" finds "trips" too.
void TLBrowserSortingTest::siblingsCompareFolderNamesForEquality()
{
    auto document = std::make_unique<TLBrowserDocument>();
    document->insertFileItems({{{QStringLiteral("path"), QStringLiteral("/a/Trips/1.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/b/trips/2.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/c/Tr?ps/3.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/d/Tr*/4.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/e/Trips 2/5.jpg")}}},
                              0);
    const auto matching = [&document](const QString &folder) {
        const platform::Predicate siblings = TLBrowserSorting::siblingsPredicate(folder);
        QStringList names;
        for (const TLBrowserItemPtr &item : document->itemsSortedByIndex()) {
            if (siblings.evaluate(*item))
                names.append(item->name());
        }
        return names;
    };
    QCOMPARE(matching(QStringLiteral("Trips")), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    QCOMPARE(matching(QStringLiteral("Tr?ps")), QStringList{QStringLiteral("3.jpg")});
    QCOMPARE(matching(QStringLiteral("Tr*")), QStringList{QStringLiteral("4.jpg")});
}

void TLBrowserSortingTest::storedFiltersNameOnlyItemKeys()
{
    const platform::Predicate siblings = TLBrowserSorting::siblingsPredicate(QStringLiteral("Trips"));
    QCOMPARE(TLBrowserSorting::storedFilterPredicate(siblings.toString()), std::optional<platform::Predicate>(siblings));
    // The quotation marks inside the text have to survive being written into the predicate's
    // string and parsed again.
    const platform::Predicate search = TLBrowserSorting::searchPredicate(QStringLiteral("a \"quoted\" text"));
    QCOMPARE(TLBrowserSorting::storedFilterPredicate(search.toString()), std::optional<platform::Predicate>(search));

    const QRegularExpression dropped(QStringLiteral("A stored browser filter is dropped"));
    // Each call covers one message and fails the test if it never arrives, so it is repeated
    // before every refused filter.
    QTest::ignoreMessage(QtWarningMsg, dropped);
    // This text is a well-formed comparison; it is refused for the key it names.
    QVERIFY(!TLBrowserSorting::storedFilterPredicate(QStringLiteral("bookmark != NIL")));
    QTest::ignoreMessage(QtWarningMsg, dropped);
    QVERIFY(!TLBrowserSorting::storedFilterPredicate(QStringLiteral("name ==")));
    QTest::ignoreMessage(QtWarningMsg, dropped);
    // One character over the permitted length, made of nested opening brackets.
    QVERIFY(!TLBrowserSorting::storedFilterPredicate(QString(TLBrowserSorting::maximumFilterLength + 1, QLatin1Char('('))));
}
