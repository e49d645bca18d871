/*
 * Declares the progress panel tests; averageRate and percentText run once for each row of their
 * _data slots, and the others build their own panel and clock.
 */
#pragma once

#include <QObject>

class TLProgressPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void averageRate_data();
    void averageRate();
    void percentText_data();
    void percentText();
    void textChangesAtMostOncePerSecond();
    void timeRemainingAfterEnoughSamples();
    void sampleListKeepsThirty();
    void thresholdHidesShortTasks();
    void zeroThresholdShowsOnFirstCall();
    void cancelStopsTheSession();
    void endReleasesTheModality();
    void indeterminateKeepsNoSamples();
};
