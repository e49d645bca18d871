/*
 * Declares two timer tests; Qt Test calls cleanup after each of them.
 */
#pragma once

#include <QObject>

class IdleTimerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void eventsPushTheFirstTickBack();
    void tickMayStopTheTimer();
};
