/*
 * Declares the Qt Test slots for quitting and session end; a slot ending in _data fills the table
 * for its namesake.
 */
#pragma once

#include <QObject>

class ApplicationTerminationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void quitAsksTheDelegateThenReviewsDocuments_data();
    void quitAsksTheDelegateThenReviewsDocuments();
    void quitAsksOnceAtATime();
    void sessionEndAsksOnlyWithLeave_data();
    void sessionEndAsksOnlyWithLeave();
    // Last: the program has quit after it.
    void quitEventRunsTheQuitStepsWithoutAsking();
};
