/*
 * Runs ServiceConnection against companion processes that reply, stall, crash or never start. Qt
 * Test calls each private slot as a test; a slot ending in _data fills the rows that its namesake
 * then runs through one by one.
 */
#pragma once

#include <QObject>

class ServiceConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repliesAndMessages();
    void everyMessagePushesTheLimitBack();
    void strayOutputOfTheCompanionIsNoFrame();
    void failingCompanions_data();
    void failingCompanions();
    void cancelReachesTheCompanion();
    void missingExecutableFailsLater();
    void failedStartsReachTheWaitingRequests_data();
    void failedStartsReachTheWaitingRequests();
    void startBeforeTheFirstRequest();
    void requestsWaitForTheStartingCompanion();
    void requestsThatCannotTravel();
    void invalidateFailsInFlightAndLater();
    void companionThatStaysIsKilled_data();
    void companionThatStaysIsKilled();
    void nothingIsLeftRunningAtTheProgramsEnd_data();
    void nothingIsLeftRunningAtTheProgramsEnd();
};
