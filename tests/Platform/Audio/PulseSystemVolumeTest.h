/*
 * Declares the QtTest slots for the PulseAudio volume and its fake.
 */
#pragma once

#include <QObject>

class PulseSystemVolumeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutServerNothingIsReadOrWritten();
    void installedFakeStandsInForTheMixer();
};
