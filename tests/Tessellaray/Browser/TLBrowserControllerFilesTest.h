#pragma once

#include <QObject>

class TLBrowserControllerFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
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
    void duplicatesAreShownSortedBySize();
    void updateMarksChangedItems();
};
