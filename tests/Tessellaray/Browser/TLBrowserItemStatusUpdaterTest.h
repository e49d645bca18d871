/*
 * Qt Test runs these private slots by name; the _data slot supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class TLBrowserItemStatusUpdaterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibleItemsFirstThenTwelveBatches_data();
    void visibleItemsFirstThenTwelveBatches();
    void resultsAreStoredInTheItems();
    void eachWindowHearsOnlyItsDocument();
    void unmountingChecksAgain();
    void closingDropsTheResults();
};
