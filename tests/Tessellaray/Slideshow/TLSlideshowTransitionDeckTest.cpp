/*
 * Tests how the deck deals the transition types 1 to 6 in both directions. The generators have
 * fixed seeds, so a failing sequence comes again on the next run, and each draw is told the type
 * dealt before it, with 0 for none yet.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowTransitionDeckTest.h"

#include "Tessellaray/Source/Slideshow/TLSlideshowTransitionDeck.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

void TLSlideshowTransitionDeckTest::forwardDealsAllSixBeforeAnyRepeats()
{
    QRandomGenerator generator(17);
    TLSlideshowTransitionDeck deck(&generator);
    int last = 0;
    for (int round = 0; round < 20; ++round) {
        QSet<int> dealt;
        for (int i = 0; i < 6; ++i) {
            last = deck.draw(true, last);
            QVERIFY(last >= 1 && last <= 6);
            dealt.insert(last);
        }
        // Six distinct values in a block of six draws mean that none came twice within it.
        QCOMPARE(dealt.size(), 6);
    }
}

void TLSlideshowTransitionDeckTest::neverTheSameTwiceInARow_data()
{
    QTest::addColumn<QList<bool>>("directions");
    QTest::newRow("forward") << QList<bool>{true};
    QTest::newRow("backward") << QList<bool>{false};
    QTest::newRow("back and forth") << QList<bool>{true, true, true, false, false, true, false, false, false, false};
}

void TLSlideshowTransitionDeckTest::neverTheSameTwiceInARow()
{
    QFETCH(QList<bool>, directions);
    QRandomGenerator generator(5);
    TLSlideshowTransitionDeck deck(&generator);
    int last = 0;
    bool previousForward = directions.first();
    for (int step = 0; step < 600; ++step) {
        // The pattern wraps: in the third row false at step 9 is followed by true at step 10,
        // which is one more turn.
        const bool forward = directions.at(step % directions.size());
        const int type = deck.draw(forward, last);
        // Turning round deals the one just shown again, as stepping back shows the item before.
        if (forward == previousForward && step > 0)
            QVERIFY2(type != last, qPrintable(QStringLiteral("step %1 repeated %2").arg(step).arg(type)));
        previousForward = forward;
        last = type;
    }
}
