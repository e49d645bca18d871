/*
 * Declares the window frame tests. Qt Test calls cleanup() after each test function, so fakes set
 * in one don't reach the next.
 */
#pragma once

#include <QObject>

class WindowFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void windowNotFramedYetCountsTheFrameToCome_data();
    void windowNotFramedYetCountsTheFrameToCome();
    void windowsWithoutDecorationsCountNone();
    void leavingFullScreenComesBackToTheFrame();
    void estimateIsAskedOnceAndTakenWhenItComes();
    void windowPlacedBeforeTheAnswerTakesAStandIn();
};
