/*
 * Declares a Qt Test fixture in which each slot ending in _data supplies the rows for the slot
 * named without that ending.
 */
#pragma once

#include <QObject>

class TLBrowserSortingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void criteriaOrderItems_data();
    void criteriaOrderItems();
    void searchFiltersExactly_data();
    void searchFiltersExactly();
    void siblingsCompareFolderNamesForEquality();
    void storedFiltersNameOnlyItemKeys();
};
