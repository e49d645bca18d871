/*
 * Declares a Qt Test class whose private slots are run as tests, with a slot ending in _data
 * filling the table for the slot it is named after.
 */
#pragma once

#include <QObject>

class TLArrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrayByRemovingDuplicateObjects_data();
    void arrayByRemovingDuplicateObjects();
    void arrayByRemovingObjectsNotInArray_data();
    void arrayByRemovingObjectsNotInArray();
    void arrayByRemovingObjectsFromArrayKeepsOrderAndKeyless();
    void arrayWithObjectsForKeyLinesUpWithTheElements();
    void lookUpByKey_data();
    void lookUpByKey();
    void randomizedArrayIsAPermutationOfACopy();
};
