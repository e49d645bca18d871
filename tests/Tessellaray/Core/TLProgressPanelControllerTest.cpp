/*
 * Drives a progress panel with a fake clock, so that time-dependent behaviour is tested without
 * waiting. The work loop's view is imitated: idleWithPercentCompleted is called again and again,
 * returns false to go on and true once cancelled, and end closes the panel. Along the way the
 * tests check the samples behind the time estimate, the throttled text, the delayed appearance and
 * the nesting of modal sessions. Each test that uses a panel creates the clock first, so the
 * panel's times are measured on it.
 */
#include "tests/Tessellaray/Core/TLProgressPanelControllerTest.h"

#include "Platform/Application/ModalSession.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "tests/Tessellaray/Core/FakeClock.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Builds one entry in the shape the panel stores: a time in seconds and, under "percent", a
// fraction from 0 to 1 rather than a number up to 100.
QVariantMap sample(double time, double fraction)
{
    return {{QStringLiteral("time"), time}, {QStringLiteral("percent"), fraction}};
}

// n samples one second apart from time 100, the fraction growing by `step` each second after
// a first sample at `first`.
QVariantList steadySamples(int n, double first, double step)
{
    QVariantList samples;
    for (int i = 0; i < n; ++i)
        samples.append(sample(100.0 + i, first + step * i));
    return samples;
}

} // namespace

void TLProgressPanelControllerTest::averageRate_data()
{
    QTest::addColumn<QVariantList>("samples");
    QTest::addColumn<double>("rate");

    QTest::newRow("none") << QVariantList() << 0.0;
    // 15 samples give 14 pairs: one too few.
    QTest::newRow("14 pairs") << steadySamples(15, 0.01, 0.02) << 0.0;
    // Fifteen counted pairs are the minimum for a rate; with fewer the result is 0, meaning no
    // estimate.
    QTest::newRow("15 pairs") << steadySamples(16, 0.01, 0.02) << 0.02;
    // The pair leaving a zero fraction never counts, so 16 samples from 0 make only 14 pairs.
    QTest::newRow("from zero, 14 counted") << steadySamples(16, 0.0, 0.02) << 0.0;
    // 17 samples make 16 pairs, and dropping the one that starts at 0 leaves exactly 15.
    QTest::newRow("from zero, 15 counted") << steadySamples(17, 0.0, 0.02) << 0.02;
    // There are 19 pairs here, but the last fraction is 0.0001 * 20 = 0.002. Below 0.01 the rate
    // is withheld however many pairs there are.
    QTest::newRow("last below a percent") << steadySamples(20, 0.0001, 0.0001) << 0.0;

    // Two samples at the same moment add no pair; the others still average.
    QVariantList repeated = steadySamples(16, 0.01, 0.02);
    // 17 samples now make 16 neighbouring pairs. The one between the twins has no time difference
    // to divide by, and the other 15 just reach the minimum.
    repeated.insert(5, repeated.at(4));
    QTest::newRow("repeated time skipped") << repeated << 0.02;

    // The average of the pairwise rates, not the overall rate: 14 pairs at 0.01 and one at 0.16.
    QVariantList uneven = steadySamples(15, 0.01, 0.01);
    uneven.append(sample(115.0, 0.15 + 0.16));
    QTest::newRow("mean of pair rates") << uneven << (14 * 0.01 + 0.16) / 15;
}

void TLProgressPanelControllerTest::averageRate()
{
    QFETCH(QVariantList, samples);
    QFETCH(double, rate);
    // QCOMPARE compares doubles with a small relative tolerance, which absorbs the rounding of the
    // summed rates.
    QCOMPARE(TLProgressPanelController::averageRateWithSamples(samples), rate);
}

void TLProgressPanelControllerTest::percentText_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("text");

    QTest::newRow("over full") << 1.004 << QStringLiteral("100% complete");
    // Ties round to the even number: 12.5 becomes 12, while 37.5 in the next row becomes 38.
    QTest::newRow("tie down to even") << 0.125 << QStringLiteral("12% complete");
    QTest::newRow("tie up to even") << 0.375 << QStringLiteral("38% complete");
    QTest::newRow("far over full") << 2.5 << QStringLiteral("100% complete");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0% complete");
}

void TLProgressPanelControllerTest::percentText()
{
    QFETCH(double, fraction);
    QFETCH(QString, text);

    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 60);
    // Without the estimate every call shows its text at once.
    panel->setShowTimeRemaining(false);
    QVERIFY(!panel->idleWithPercentCompleted(fraction));
    QCOMPARE(panel->progressTextField()->text(), text);
    // The stored fraction is not clamped, so 2.5 stays 2.5; only the text and the bar stop at
    // full.
    QCOMPARE(panel->fractionShown(), fraction);
    QCOMPARE(panel->progressBar()->value(), qRound(qMin(fraction, 1.0) * panel->progressBar()->maximum()));

    // A text passed by the caller replaces the percentage. The clock has not moved since the last
    // call, so this also shows that the one-second limit is off.
    panel->idleWithPercentCompleted(0.5, QStringLiteral("Reading"));
    QCOMPARE(panel->progressTextField()->text(), QStringLiteral("Reading"));
}

// With the estimate on, the text waits until a second has passed, counted at first from the
// panel's creation. Samples, fraction and bar are updated by every call.
void TLProgressPanelControllerTest::textChangesAtMostOncePerSecond()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 60);
    QCOMPARE(panel->progressTextField()->text(), QString());

    clock.advance(0.5);
    panel->idleWithPercentCompleted(0.1);
    QCOMPARE(panel->progressTextField()->text(), QString());
    QCOMPARE(panel->samples().size(), 1);

    // One full second since creation: the limit is inclusive, so the text appears now.
    clock.advance(0.5);
    panel->idleWithPercentCompleted(0.2);
    QCOMPARE(panel->progressTextField()->text(), QStringLiteral("20% complete"));
    QCOMPARE(panel->samples().size(), 2);

    // Only half a second since the last text change, so the label stays at 20% while the bar moves
    // to 30%.
    clock.advance(0.5);
    panel->idleWithPercentCompleted(0.3);
    QCOMPARE(panel->progressTextField()->text(), QStringLiteral("20% complete"));
    QCOMPARE(panel->fractionShown(), 0.3);
    QCOMPARE(panel->progressBar()->value(), panel->progressBar()->maximum() * 3 / 10);
}

void TLProgressPanelControllerTest::timeRemainingAfterEnoughSamples()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 60);

    // The first sample has fraction 0 and its pair never counts, so only the 17th call finds
    // 15 counted pairs before it and shows an estimate.
    double fraction = 0;
    for (int i = 1; i <= 16; ++i) {
        clock.advance(1.0);
        fraction = 0.01 * i;
        panel->idleWithPercentCompleted(fraction);
        QVERIFY2(!panel->progressTextField()->text().contains(QStringLiteral("remaining")), qPrintable(QString::number(i)));
    }
    clock.advance(1.0);
    // The estimate uses the samples from before this call. If the jump from 0.16 to 0.5 were
    // averaged in, the rate would be (15 * 0.01 + 0.34) / 16, about 0.031, and the text would say
    // about 16 seconds.
    panel->idleWithPercentCompleted(0.5);
    // 0.01 per second and half left: 50 seconds.
    QCOMPARE(panel->progressTextField()->text(), QStringLiteral("50% complete \u2014 50 seconds remaining"));

    // A further second makes the text due in any case, so the missing estimate comes from the
    // switch alone.
    clock.advance(1.0);
    panel->setShowTimeRemaining(false);
    panel->idleWithPercentCompleted(0.6);
    QCOMPARE(panel->progressTextField()->text(), QStringLiteral("60% complete"));
}

// The oldest samples are dropped first: of 40 calls, numbers 11 to 40 remain, so the first
// fraction kept is 0.02 * 11 and the last time is the current one.
void TLProgressPanelControllerTest::sampleListKeepsThirty()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 60);
    for (int i = 1; i <= 40; ++i) {
        clock.advance(1.0);
        panel->idleWithPercentCompleted(0.02 * i);
    }
    const QVariantList samples = panel->samples();
    QCOMPARE(samples.size(), 30);
    QCOMPARE(samples.constFirst().toMap().value(QStringLiteral("percent")).toDouble(), 0.02 * 11);
    QCOMPARE(samples.constLast().toMap().value(QStringLiteral("time")).toDouble(), clock.now());
}

void TLProgressPanelControllerTest::thresholdHidesShortTasks()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Walking"), false, 2);
    // start() is the moment the panel is due to appear, the creation time plus the threshold, not
    // the creation time itself.
    QCOMPARE(panel->start(), clock.now() + 2);
    // These calls come at 0.5, 1.0 and 1.5 seconds, all before the threshold, so neither a session
    // nor a window may exist yet.
    for (int i = 0; i < 3; ++i) {
        clock.advance(0.5);
        QVERIFY(!panel->idleWithPercentCompleted(0.3 * i));
    }
    QVERIFY(!panel->session());
    QVERIFY(!panel->window()->isVisible());

    // Now exactly 2 seconds have passed, and reaching the threshold is enough. The panel appears
    // even though the task is nearly done.
    clock.advance(0.5);
    QVERIFY(!panel->idleWithPercentCompleted(0.95));
    QVERIFY(panel->session());
    QVERIFY(panel->window()->isVisible());
    QCOMPARE(panel->window()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(panel->mainText()->text(), QStringLiteral("Walking"));
    panel->end();
}

// Creating the panel never shows it, even with no threshold; the first idle call does, without the
// clock moving.
void TLProgressPanelControllerTest::zeroThresholdShowsOnFirstCall()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 0);
    QVERIFY(!panel->window()->isVisible());
    QVERIFY(!panel->idleWithPercentCompleted(0));
    QVERIFY(panel->window()->isVisible());
    panel->end();
}

void TLProgressPanelControllerTest::cancelStopsTheSession()
{
    FakeClock clock;
    auto panel = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Task"), false, 0);
    QVERIFY(!panel->idleWithPercentCompleted(0.1));
    // The button is found by its object name, so renaming it in the panel breaks this test.
    auto *button = panel->window()->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    QVERIFY(button);
    button->click();
    QVERIFY(panel->cancelled());
    // The cancelled state lasts: each later call returns true, so a loop that misses one answer
    // still stops. The session remains until end() is called.
    QVERIFY(panel->idleWithPercentCompleted(0.2));
    QVERIFY(panel->idleWithPercentCompleted(0.3));
    panel->end();
    QVERIFY(!panel->session());
}

// Sessions nest: the panel shown last owns the current session, and ending it hands the role back
// to the one beneath.
void TLProgressPanelControllerTest::endReleasesTheModality()
{
    FakeClock clock;
    auto outer = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Outer"), true, 0);
    outer->idleWithPercentCompleted(0);
    auto inner = TLProgressPanelController::progressPanelControllerWithTitle(QStringLiteral("Inner"), true, 0);
    inner->idleWithPercentCompleted(0);
    QCOMPARE(platform::ModalSession::current(), inner->session());

    // Cancelling the outer task stops its own session, not the inner one.
    outer->cancel();
    QVERIFY(!inner->idleWithPercentCompleted(0));
    inner->end();
    QCOMPARE(platform::ModalSession::current(), outer->session());
    QVERIFY(!inner->window()->isVisible());
    // The hidden window must drop its modality too, not just its session.
    QCOMPARE(inner->window()->windowModality(), Qt::NonModal);
    // The earlier cancel was kept while the inner panel was in front, and the outer task learns of
    // it on its next call.
    QVERIFY(outer->idleWithPercentCompleted(0));

    // Releasing a panel whose session still runs ends the session.
    outer.reset();
    QCOMPARE(platform::ModalSession::current(), nullptr);
}

void TLProgressPanelControllerTest::indeterminateKeepsNoSamples()
{
    FakeClock clock;
    // A panel made without the factory function has no title and no known length. A maximum of 0
    // equal to the minimum makes QProgressBar show a busy indicator.
    TLProgressPanelController panel;
    QCOMPARE(panel.mainText()->text(), QString());
    QCOMPARE(panel.progressBar()->maximum(), 0);
    // Five seconds are well past the one-second text limit, so the empty label below is not caused
    // by throttling.
    clock.advance(5);
    QVERIFY(!panel.idleWithPercentCompleted(0.5, QStringLiteral("ignored")));
    QVERIFY(panel.samples().isEmpty());
    QCOMPARE(panel.progressTextField()->text(), QString());
    panel.end();
}
