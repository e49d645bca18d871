/*
 * Declares the deadline timer tests; cleanup() runs after each one.
 */
#pragma once

#include <QObject>

class DeadlineTimerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void firesOnceAtTheMovedDeadline();
    void stopKeepsItFromFiring();
    void firesFromTheEventLoop();
};
