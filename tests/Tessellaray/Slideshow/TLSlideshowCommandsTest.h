/*
 * Declares the Qt Test slots for slideshow commands such as keys, trashing, volume and sorting. Qt
 * Test runs init() and cleanup() around each test and each data row, and a _data slot fills the
 * rows for its namesake.
 */
#pragma once

#include <QObject>

class TLSlideshowCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void keysReachTheShowThroughItsWindow();
    void changedWaitRestartsTheCount();
    void pauseAndPlayActions();
    void stepsFromRemoteAndSwipes();
    void labelRatingAndFlagFollowTheCurrentItem();
    void trashing_data();
    void trashing();
    void trashingTheOnlyItemEndsTheShow();
    void turnsAndFlipsFollowTheScreen();
    void volumeSteps_data();
    void volumeSteps();
    void unreachableMixerChangesNothing();
    void movieSkipAndScan();
    void menuValidation();
    void sortingAndShuffling();
    void timeBetweenItemsPicture();
};
