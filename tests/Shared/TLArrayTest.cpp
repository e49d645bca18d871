/*
 * Checks TLArray's list functions on small QVariant lists, above all which values they take as
 * equal: numbers match by value whatever their numeric type, while strings and bools stay apart
 * from numbers. Where the order of the result does not matter, sameElements compares; where it
 * does, QCOMPARE is used on the lists or their elements.
 */
#include "tests/Shared/TLArrayTest.h"

#include "Shared/TLArray.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// A map with a single key; nested, it gives the records that key paths walk through.
QVariantMap record(const QString &key, const QVariant &value)
{
    return QVariantMap{{key, value}};
}

// Order-free comparison that also tells kinds apart (QVariant's == alone would take the
// string "1" for the number 1).
bool sameElements(const QVariantList &actual, const QVariantList &expected)
{
    if (actual.size() != expected.size())
        return false;
    // Each match is taken out of this copy, so repeated elements are counted: a, a, b does not
    // equal a, b, b, because the second b finds nothing left.
    QVariantList left = actual;
    for (const QVariant &wanted : expected) {
        // The type is compared for the outer elements only; two maps have the same type whatever
        // values they hold.
        const auto found = std::find_if(left.begin(), left.end(), [&](const QVariant &v) {
            return v.typeId() == wanted.typeId() && v == wanted;
        });
        if (found == left.end())
            return false;
        left.erase(found);
    }
    return true;
}

} // namespace

void TLArrayTest::arrayByRemovingDuplicateObjects_data()
{
    QTest::addColumn<QVariantList>("array");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("empty") << QVariantList{} << QVariantList{};
    QTest::newRow("strings") << QVariantList{"a", "b", "a", "a"} << QVariantList{"a", "b"};
    // The expected 1 is an int and sameElements looks at the type, so the int has to survive, not
    // the qint64 or the double equal to it.
    QTest::newRow("numbers equal by value across kinds")
        << QVariantList{1, qint64(1), 1.0, 2.5} << QVariantList{1, 2.5};
    QTest::newRow("a string, a bool and a number stay apart")
        << QVariantList{"1", true, 1} << QVariantList{"1", true, 1};
    // Records are compared by content: 1 and 1.0 under the same key make them duplicates, the
    // string "1" does not.
    QTest::newRow("equal records") << QVariantList{record("k", 1), record("k", 1.0), record("k", "1")}
                                   << QVariantList{record("k", 1), record("k", "1")};
}

void TLArrayTest::arrayByRemovingDuplicateObjects()
{
    QFETCH(QVariantList, array);
    QFETCH(QVariantList, expected);
    QVERIFY(sameElements(TLArray::arrayByRemovingDuplicateObjects(array), expected));
}

void TLArrayTest::arrayByRemovingObjectsNotInArray_data()
{
    QTest::addColumn<QVariantList>("array");
    QTest::addColumn<QVariantList>("other");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("duplicates disappear")
        << QVariantList{"a", "a", "b"} << QVariantList{"a"} << QVariantList{"a"};
    // 3.0 keeps the 3 but "2" does not keep the 2. What stays is the int from the first list, not
    // the double from the second.
    QTest::newRow("kinds count") << QVariantList{1, 2, 3} << QVariantList{3.0, "2"} << QVariantList{3};
    QTest::newRow("nothing shared") << QVariantList{"a"} << QVariantList{} << QVariantList{};
}

void TLArrayTest::arrayByRemovingObjectsNotInArray()
{
    QFETCH(QVariantList, array);
    QFETCH(QVariantList, other);
    QFETCH(QVariantList, expected);
    QVERIFY(sameElements(TLArray::arrayByRemovingObjectsNotInArray(array, other), expected));
}

void TLArrayTest::arrayByRemovingObjectsFromArrayKeepsOrderAndKeyless()
{
    // The names "c" and "a" are to go. The record with "other" stays although its value is "a",
    // for it has no "name", and both "b" records stay because this function does not remove
    // duplicates.
    const QVariantList array{record("name", "c"), record("name", "b"), record("other", "a"),
                             record("name", "a"), record("name", "b")};
    const QVariantList expected{record("name", "b"), record("other", "a"), record("name", "b")};
    QCOMPARE(TLArray::arrayByRemovingObjectsFromArray(array, {"a", "c"}, "name"), expected);
}

void TLArrayTest::arrayWithObjectsForKeyLinesUpWithTheElements()
{
    // One element for each outcome of the path "info.size": a value, a missing key, a list in the
    // middle of the path, and something that is no record.
    const QVariantList array{
        QVariantMap{{"info", record("size", 10)}},
        QVariantMap{{"info", QVariantMap{}}},
        QVariantMap{{"info", QVariantList{record("size", 1), record("size", 2)}}},
        QVariant("not a record"),
    };
    const QVariantList values = TLArray::arrayWithObjectsForKey(array, "info.size");
    // An element without a value leaves an invalid QVariant in its place, so index i of the result
    // still belongs to index i of the array. The count is checked first because the lines below
    // index into the result.
    QCOMPARE(values.size(), 4);
    QCOMPARE(values[0], QVariant(10));
    QVERIFY(!values[1].isValid());
    // A list along the path gives a list of the values found in its records.
    QCOMPARE(values[2], QVariant(QVariantList{1, 2}));
    QVERIFY(!values[3].isValid());
}

void TLArrayTest::lookUpByKey_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("contained");
    QTest::addColumn<QVariantMap>("dictionary");

    // Two records match "key" 1: the later one is the answer.
    QTest::newRow("last of two matches") << QVariant(1) << true << QVariantMap{{"key", 1}, {"row", 3}};
    QTest::newRow("another kind of number") << QVariant(1.0) << true << QVariantMap{{"key", 1}, {"row", 3}};
    QTest::newRow("string is not the number") << QVariant("1") << false << QVariantMap{};
    QTest::newRow("single match") << QVariant("x") << true << QVariantMap{{"key", "x"}, {"row", 2}};
    // Without a match the answer is an empty map.
    QTest::newRow("no match") << QVariant("y") << false << QVariantMap{};
}

void TLArrayTest::lookUpByKey()
{
    QFETCH(QVariant, object);
    QFETCH(bool, contained);
    QFETCH(QVariantMap, dictionary);
    // "row" tells apart the two records whose "key" is 1. The last record has no "key" and must
    // not match anything.
    const QVariantList array{QVariantMap{{"key", 1}, {"row", 1}}, QVariantMap{{"key", "x"}, {"row", 2}},
                             QVariantMap{{"key", 1}, {"row", 3}}, QVariantMap{{"row", 4}}};
    QCOMPARE(TLArray::containsObject(array, object, "key"), contained);
    QCOMPARE(TLArray::dictionaryContainingObject(array, object, "key"), dictionary);
}

void TLArrayTest::randomizedArrayIsAPermutationOfACopy()
{
    QVariantList array;
    for (int i = 0; i < 50; ++i)
        array.append(i);
    const QVariantList original = array;
    // A fixed seed gives the same shuffle on every run, so the check that the order changed cannot
    // fail now and then by chance.
    QRandomGenerator generator(7);

    const QVariantList shuffled = TLArray::randomizedArray(array, &generator);
    // The function returns a new list and leaves its argument as it was.
    QCOMPARE(array, original);
    QVERIFY(shuffled != original);
    QVERIFY(sameElements(shuffled, original));
}
