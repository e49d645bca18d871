/*
 * Declares the thumbnail tests, which Qt Test runs as private slots, with
 * sizeComesFromTheHeader_data supplying the rows for the slot it is named after.
 */
#pragma once

#include <QObject>

class TLThumbnailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeComesFromTheHeader_data();
    void sizeComesFromTheHeader();
    void showsItsDataUntilTurnedOrFiltered();
    void pictureOfTheSameDataIsDecodedOnce();
    void renderingIsMadeOncePerChange();
    void failedRenderShowsNothing();
    void flipsFollowTheScreenAxes();
    void filtersAreKeptOnlyWhenTheyFilter();
};
