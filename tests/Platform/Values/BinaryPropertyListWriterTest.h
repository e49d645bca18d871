/*
 * Declares the binary writer's checks; the first two take their rows from _data slots.
 */
#pragma once

#include <QObject>

class BinaryPropertyListWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesScalarsCompactly_data();
    void encodesScalarsCompactly();
    void picksSmallestTableSizes_data();
    void picksSmallestTableSizes();
    void writesEachStringOnce();
    void keepsStringsXmlCannotCarry();
};
