/*
 * Qt Test runs these private slots as tests in the order of declaration, and a slot ending in
 * _data supplies the rows for the test of the same name.
 */
#pragma once

#include <QObject>

class TLBrowserFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Runs once before the first test. */
    void initTestCase();
    void trashAndRestoreWithUndoAndRedo();
    void restoreLeavesTakenAndVanishedPlacesAlone();
    void moveChecksStopEverything_data();
    void moveChecksStopEverything();
    void moveWithinTheVolumeFollowsTheFiles();
    void failedMoveIsReportedWhenOthersSucceed();
    void copyToAnotherVolumeKeepsOriginalAndAttributes();
    void freeSpaceMarginOnTheDestination_data();
    void freeSpaceMarginOnTheDestination();
    void destinationWithoutAttributesIsLogged();
    void relinkFindsMovedFilesOnAVolume();
    void relinkTakesAndCountsOnlyTheMovedFiles();
    void duplicatesAreMarked();
    void updateMarksChangedItems();
};
