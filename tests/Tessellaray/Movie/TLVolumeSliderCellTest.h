/*
 * Declares the volume slider's tests; each _data slot fills the rows for the slot it is named
 * after.
 */
#pragma once

#include <QObject>

class TLVolumeSliderCellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trackRectangle();
    void strengthFollowsEnabledAndActive_data();
    void strengthFollowsEnabledAndActive();
    void knobInsetAndShift_data();
    void knobInsetAndShift();
    void knobImageIsMadeOnce();
    void darkSurroundingsDrawALightKnob();
};
