/*
 * Declares Qt Test cases for the filter stack; each slot ending in _data fills the table of rows
 * for the slot that shares its name.
 */
#pragma once

#include <QObject>

class TLImageFilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identityValuesFollowTheTable();
    void identityLeavesPixelsUnchanged_data();
    void identityLeavesPixelsUnchanged();
    void storedFormKeepsOnlyDifferences();
    void settingNothingRemovesTheWholeFilter();
    void storedFormRoundTrips();
    void readsStoredKeysSafely_data();
    void readsStoredKeysSafely();
    void copyLeavesOutFiltersAtIdentity();
    void rendersTheStackInOrder();
    void scaleFactorShrinksCellsAndBlocks();
};
