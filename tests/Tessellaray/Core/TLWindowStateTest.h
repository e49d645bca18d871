/*
 * Qt Test calls init() before each test function and data row; a _data slot fills the table for
 * the slot it is named after.
 */
#pragma once

#include <QObject>

class TLWindowStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void defaultStates_data();
    void defaultStates();
    void applyingTransformSteps_data();
    void applyingTransformSteps();
    void embeddedOrientations_data();
    void embeddedOrientations();
    void transformReadsConvertibleValues_data();
    void transformReadsConvertibleValues();
    void stateWithTransformCropAndSize();
    void serializedRoundTrip();
};
