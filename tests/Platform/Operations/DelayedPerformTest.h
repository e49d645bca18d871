/*
 * Declares the delayed perform tests; QTest runs each private slot, feeding it rows from a slot
 * with the same name plus _data.
 */
#pragma once

#include <QObject>

class DelayedPerformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsLaterOnMainThread();
    void keyedRequestReplacesEarlierOne();
    void actionMayAskForItselfAgain();
    void cancelDropsPendingRequests_data();
    void cancelDropsPendingRequests();
    void performOnMainThreadFromWorker();
};
