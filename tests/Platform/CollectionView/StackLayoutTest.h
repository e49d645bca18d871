/*
 * Declares the StackLayout tests as private slots for Qt Test; the first slot supplies rows to the
 * second.
 */
#pragma once

#include <QObject>

class StackLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detachesLowestPrioritiesFirst_data();
    void detachesLowestPrioritiesFirst();
    void laysOutKeptWidgetsInOrderAtFullBreadth();
    void givesRoomBackWhenTheStackGrows();
    void horizontalStackDropsTheLaterOfEqualPriorities();
};
