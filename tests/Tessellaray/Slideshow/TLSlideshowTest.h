/*
 * Declares the QtTest class for running slideshows. QtTest finds the private slots through the
 * meta-object and runs the tests in the order of declaration. A slot ending in _data fills the
 * table for the test of the same name; initTestCase() runs once, while init() and cleanup() wrap
 * each test and each row of its table.
 */
#pragma once

#include <QObject>

class TLSlideshowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void folderItemsComeInPathOrder_data();
    void folderItemsComeInPathOrder();
    void playModes_data();
    void playModes();
    void pausedShowDoesNotAdvance();
    void nextItemComesWhenTheWaitEndsBetweenTicks();
    void resumingAtTheLastItemStartsOver();
    void movieResumesWhereItStopped();
    void movieThatPlayedToItsEndLetsTheShowGoOn();
    void unopenableItemIsRemovedAndLogged();
    void showOfUnopenableItemsEnds();
    void showWithoutItemsFails();
    void secondStartWhileTheFirstWalksDoesNothing();
    void browserShowWithoutItemsIsLogged();
    void secondStartDoesNothing();
    void fullScreenRefusedThreeTimesEndsTheShow();
    void endWritesOptionsBackAndOpensFlaggedFiles();
    void escapeEndsTheShow();
    void browserItemsFollowTheirBrowsers();
    void singleUnsavedBrowserPlaysOnceByPath();
    void savedBrowserPlaysInItsStoredOrder_data();
    void savedBrowserPlaysInItsStoredOrder();
    void shuffleKeepsTheShownItemFirst();
    void remainingTimeCarriesIntoHours();
};
