/*
 * Declares tests that the next picture is prepared ahead, shown once when due, dropped when the
 * order changes, and never holds up the show or its end.
 */
#pragma once

#include <QObject>

class TLSlideshowPicturePreparerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void preparedPictureIsShownNext_data();
    void preparedPictureIsShownNext();
    void stalePictureIsNeverShown_data();
    void stalePictureIsNeverShown();
    void endingWhilePreparingIsSafe();
    void endingDoesNotWaitForARender();
    void slowPictureLeavesTheShowAnswering();
    void changeWhileThePictureIsMade_data();
    void changeWhileThePictureIsMade();
};
