/*
 * Declares the Qt Test cases for metadata cells; showsTheRowsOfEachKindInOrder runs once per row
 * of its data slot.
 */
#pragma once

#include <QObject>

class TLThumbnailMetadataItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRowsOfEachKindInOrder_data();
    void showsTheRowsOfEachKindInOrder();
    void aShortCellLosesTheLeastTellingRowsFirst();
    void anotherObjectReplacesEveryRow();
    void rowsAreBuiltForVisibleCellsOnly();
};
