/*
 * Exercises the in-place shuffle and the bounded index draw. The shuffle is checked for losing
 * nothing, for reaching every position and for giving each order an equal share. Generators have
 * fixed seeds, so the statistical checks see the same draws on every run and cannot fail by chance
 * now and then.
 */
#include "tests/Shared/TLMutableArrayTest.h"

#include "Shared/TLMutableArray.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

void TLMutableArrayTest::randomizeLeavesTinyListsAlone()
{
    QRandomGenerator generator(1);
    QVariantList empty;
    TLMutableArray::randomize(empty, &generator);
    QVERIFY(empty.isEmpty());

    QVariantList one{"only"};
    TLMutableArray::randomize(one, &generator);
    QCOMPARE(one, QVariantList{"only"});
}

void TLMutableArrayTest::randomizeIsAPermutationReachingEveryPosition()
{
    constexpr int count = 8;
    QList<int> original(count);
    std::iota(original.begin(), original.end(), 0);
    QRandomGenerator generator(2024);

    // reached[element][position]
    bool reached[count][count] = {};
    // A given element misses a given position in one round with chance 7/8, so after 2000 fair
    // rounds a gap in the table means that the shuffle cannot produce that placement.
    for (int round = 0; round < 2000; ++round) {
        QList<int> list = original;
        TLMutableArray::randomize(list, &generator);
        QList<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, original);
        for (int position = 0; position < count; ++position)
            reached[list[position]][position] = true;
    }
    for (int element = 0; element < count; ++element) {
        for (int position = 0; position < count; ++position)
            QVERIFY2(reached[element][position],
                     qPrintable(QStringLiteral("%1 never at %2").arg(element).arg(position)));
    }
}

void TLMutableArrayTest::randomizeMakesEveryOrderEquallyLikely()
{
    // Exchanging each element with one drawn from the whole list makes some of the six
    // orders of three 25% more likely than others; a fair shuffle keeps all near 1/6.
    constexpr int rounds = 60000;
    QRandomGenerator generator(99);
    QHash<QList<int>, int> orders;
    for (int round = 0; round < rounds; ++round) {
        QList<int> list{0, 1, 2};
        TLMutableArray::randomize(list, &generator);
        // Indexing inserts a zero count for an order not seen before, so the size of the hash is
        // the number of distinct orders.
        ++orders[list];
    }
    QCOMPARE(orders.size(), 6);
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        // The expected count is 10000 and the tolerance 500, so 9501 to 10499 passes. The biased
        // exchange would give some orders about 11111.
        QVERIFY2(std::abs(it.value() - rounds / 6) < rounds / 6 / 20,
                 qPrintable(QStringLiteral("order seen %1 times").arg(it.value())));
    }
}

void TLMutableArrayTest::uniformIndexBelowStaysInRange()
{
    QRandomGenerator generator(5);
    QCOMPARE(TLMutableArray::uniformIndexBelow(1, &generator), qsizetype(0));
    // A bound of 0 has no valid index; the result is still 0, so it does not tell an empty list
    // from a list of one.
    QCOMPARE(TLMutableArray::uniformIndexBelow(0, &generator), qsizetype(0));
    bool seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        const qsizetype index = TLMutableArray::uniformIndexBelow(3, &generator);
        QVERIFY(index >= 0 && index < 3);
        seen[index] = true;
    }
    QVERIFY(seen[0] && seen[1] && seen[2]);
}
