/*
 * Declares tests that Qt Test runs slot by slot; kindsAndFlags runs once per row of
 * kindsAndFlags_data.
 */
#pragma once

#include <QObject>

class EventMonitorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsAndFlags_data();
    void kindsAndFlags();
    void forwardedCopiesDoNotCountAgain();
    void swallowedEventNeverReachesTheWindow();
    void monitorRemovedDuringDispatchIsNotCalled();
};
