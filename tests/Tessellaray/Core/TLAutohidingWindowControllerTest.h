/*
 * Declares the Qt Test slots for autohiding windows. Qt Test calls init before and cleanup after
 * each test row, and a slot ending in _data supplies the rows of its namesake.
 */
#pragma once

#include <QObject>

class TLAutohidingWindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hidesAtFirstCheckWithMouseAway();
    void hiddenWindowsLeaveTheScreen_data();
    void hiddenWindowsLeaveTheScreen();
    void mouseNearWindowKeepsItShown_data();
    void mouseNearWindowKeepsItShown();
    void openMenuPostponesHiding();
    void mouseMovementShowsAndRestartsCount();
    void controllerAddedWhileHiddenStartsInvisible();
    void closedByTheWindowManagerComesBackAtTheNextMove();
    void suspendedStateHoldsStill();
    void removingLastControllerResets();
};
