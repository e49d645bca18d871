/*
 * Checks the progress bar by its value and range, without showing it. Each row takes one bar
 * through waiting, frames arriving and both ways of finishing, in that order.
 */
#include "tests/Tessellaray/Movie/TLVideoFramesProgressBarTest.h"

#include "Tessellaray/Source/Movie/TLVideoFramesProgressBar.h"

#include <QTest>

void TLVideoFramesProgressBarTest::showsTheShareOfFramesArrived_data()
{
    QTest::addColumn<qsizetype>("arrived");
    QTest::addColumn<qint32>("expected");
    QTest::addColumn<double>("share");
    QTest::newRow("a quarter") << qsizetype(3) << qint32(12) << 0.25;
    QTest::newRow("all") << qsizetype(12) << qint32(12) << 1.0;
    // A service that sends more than it was asked for fills the bar and no more.
    QTest::newRow("more than asked for") << qsizetype(15) << qint32(12) << 1.0;
    // With nothing asked for there is no share to work out, as it would be 0 / 0, so the bar
    // counts as full.
    QTest::newRow("none asked for") << qsizetype(0) << qint32(0) << 1.0;
}

void TLVideoFramesProgressBarTest::showsTheShareOfFramesArrived()
{
    QFETCH(qsizetype, arrived);
    QFETCH(qint32, expected);
    QFETCH(double, share);
    TLVideoFramesProgressBar bar(nullptr);
    bar.showWaiting();
    // Busy until something arrives.
    QCOMPARE(bar.maximum(), 0);
    bar.showArrived(arrived, expected);
    QVERIFY(bar.maximum() > 0);
    // Compared as a share, so the test does not depend on the range the bar counts in.
    QCOMPARE(double(bar.value()) / bar.maximum(), share);

    // A failed end empties the bar whatever it showed before, even when it was full.
    bar.showFinished(false);
    QCOMPARE(bar.value(), bar.minimum());
    bar.showFinished(true);
    QCOMPARE(bar.value(), bar.maximum());
}
