/*
 * Declares the Qt Test slots for handing a launch over; init runs before each test, and a slot
 * ending in _data fills the table for its namesake.
 */
#pragma once

#include <QObject>

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void laterLaunchHandsOverItsPaths();
    void actionTravelsWithThePaths_data();
    void actionTravelsWithThePaths();
    void messageWithoutActionOpens();
    void staleSocketIsReplaced();
    void secondListenerIsRefused();
    void waitingLaunchTakesTheClaimWhenItsHolderEnds();
    void launchesStartedTogetherLeaveOneRunning();
    void malformedMessages_data();
    void malformedMessages();
    void silentPeersFreezeNothing();
};
