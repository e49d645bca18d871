/*
 * Declares the QtTest slots for dealing transition types, one with a table.
 */
#pragma once

#include <QObject>

class TLSlideshowTransitionDeckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forwardDealsAllSixBeforeAnyRepeats();
    void neverTheSameTwiceInARow_data();
    void neverTheSameTwiceInARow();
};
