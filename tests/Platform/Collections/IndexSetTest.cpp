/*
 * Checks IndexSet against plain lists of the indexes it should hold. Each table row is a list of
 * edits replayed on an empty set; the result is compared by membership, count and both ends, then
 * with a set built one index at a time. Empty sets and indexes next to notFound have a test of
 * their own.
 */
#include "tests/Platform/Collections/IndexSetTest.h"

#include "Platform/Collections/IndexSet.h"

#include <QTest>

using platform::IndexSet;

namespace {

// An edit of a set: add [first, first + length) when length > 0, remove first when length
// is 0.
struct Edit
{
    quint64 first;
    quint64 length;
};

// The indexes below 40 in the set: small enough to compare whole.
QList<quint64> smallIndexes(const IndexSet &set)
{
    QList<quint64> indexes;
    for (quint64 i = 0; i < 40; ++i) {
        if (set.contains(i))
            indexes.append(i);
    }
    return indexes;
}

} // namespace

// Stands at global scope, as Qt requires, and lets a list of edits be a column of the test table.
Q_DECLARE_METATYPE(QList<Edit>)

void IndexSetTest::addingAndRemoving_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QList<quint64>>("expected");

    QTest::newRow("one index") << QList<Edit>{{5, 1}} << QList<quint64>{5};
    QTest::newRow("added twice") << QList<Edit>{{5, 1}, {5, 1}} << QList<quint64>{5};
    QTest::newRow("out of order") << QList<Edit>{{9, 1}, {2, 1}, {5, 1}} << QList<quint64>{2, 5, 9};
    // The first range covers 2 to 4 and the second 5 to 6: they share no index but leave no gap.
    QTest::newRow("touching ranges join") << QList<Edit>{{2, 3}, {5, 2}} << QList<quint64>{2, 3, 4, 5, 6};
    QTest::newRow("gap filled") << QList<Edit>{{2, 2}, {6, 2}, {4, 2}} << QList<quint64>{2, 3, 4, 5, 6, 7};
    // The last edit covers 0 to 9, taking in three indexes already there and leaving 20 alone.
    QTest::newRow("range over several") << QList<Edit>{{1, 1}, {4, 1}, {8, 1}, {20, 1}, {0, 10}}
                                        << QList<quint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20};
    QTest::newRow("remove splits") << QList<Edit>{{2, 5}, {4, 0}} << QList<quint64>{2, 3, 5, 6};
    QTest::newRow("remove ends") << QList<Edit>{{2, 5}, {2, 0}, {6, 0}} << QList<quint64>{3, 4, 5};
    QTest::newRow("remove single") << QList<Edit>{{2, 1}, {7, 1}, {2, 0}} << QList<quint64>{7};
    QTest::newRow("remove absent") << QList<Edit>{{2, 2}, {9, 0}, {1, 0}} << QList<quint64>{2, 3};
    QTest::newRow("split then rejoin")
        << QList<Edit>{{2, 5}, {4, 0}, {4, 1}} << QList<quint64>{2, 3, 4, 5, 6};
}

void IndexSetTest::addingAndRemoving()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QList<quint64>, expected);

    IndexSet set;
    for (const Edit &edit : edits) {
        if (edit.length > 0)
            set.addIndexesInRange(edit.first, edit.length);
        else
            set.removeIndex(edit.first);
    }
    QCOMPARE(smallIndexes(set), expected);
    // smallIndexes() sees nothing from 40 up, so the count is what catches a stray index there.
    QCOMPARE(set.count(), quint64(expected.size()));
    // constFirst() needs a list that is not empty, so every table row must leave at least one
    // index in the set.
    QCOMPARE(set.firstIndex(), expected.constFirst());
    QCOMPARE(set.lastIndex(), expected.constLast());

    // The same indexes added one by one make an equal set, however the edits went.
    IndexSet oneByOne;
    for (quint64 index : expected)
        oneByOne.addIndex(index);
    QCOMPARE(set, oneByOne);
}

void IndexSetTest::emptySetAndLimits()
{
    IndexSet set;
    QVERIFY(set.isEmpty());
    QCOMPARE(set.count(), quint64(0));
    QCOMPARE(set.firstIndex(), IndexSet::notFound);
    QCOMPARE(set.lastIndex(), IndexSet::notFound);
    QCOMPARE(qint64(IndexSet::notFound), std::numeric_limits<qint64>::max());

    // Three edits that must change nothing: a range of length 0, the index notFound itself, and a
    // removal from an empty set.
    set.addIndexesInRange(3, 0);
    set.addIndex(IndexSet::notFound);
    set.removeIndex(3);
    QVERIFY(set.isEmpty());

    // A range that would reach notFound stops just before it.
    set.addIndexesInRange(IndexSet::notFound - 2, 10);
    QCOMPARE(set.count(), quint64(2));
    QCOMPARE(set.lastIndex(), IndexSet::notFound - 1);
    QVERIFY(!set.contains(IndexSet::notFound));

    // Once both are gone, the set must equal a new one, whatever it held before.
    set.removeIndex(IndexSet::notFound - 2);
    set.removeIndex(IndexSet::notFound - 1);
    QCOMPARE(set, IndexSet());
}
