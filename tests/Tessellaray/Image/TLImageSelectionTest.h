/*
 * Declares the Qt Test slots of TLImageSelectionTest, where a slot ending in _data supplies the
 * rows for its namesake.
 */
#pragma once

#include <QObject>

class TLImageSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayFrame_data();
    void displayFrame();
    void displayFrameRoundTripsAndKeepsFractions();
    void handlesDependOnTheConstraint();
    void pointInSelection_data();
    void pointInSelection();
    void cursorForPart_data();
    void cursorForPart();
    void drawingDimsOutsideAndColoursTheFrame();
};
