/*
 * Declares a Qt Test suite for pointer, keyboard, cursor, menu and drop input on an image view. Qt
 * Test runs each private slot as a test, but a slot ending in _data first fills the table of rows
 * for the slot it is named after.
 */
#pragma once

#include <QObject>

class TLImageViewInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragRectFollowsThePointer_data();
    void dragRectFollowsThePointer();
    void clickOutsideClearsInsideKeeps();
    void quickSliverIsDropped_data();
    void quickSliverIsDropped();
    void movingStopsAtTheContentEdges();
    void fixedRatioDrags();
    void shiftKeepsTheProportionsOfAHandleDrag_data();
    void shiftKeepsTheProportionsOfAHandleDrag();
    void readOutShowsTheSizeOnScreen_data();
    void readOutShowsTheSizeOnScreen();
    void cursorsAndReadOutFollowThePointer();
    void firstClickOfAnInactiveWindowDoesNothing();
    void keysScroll_data();
    void keysScroll();
    void dragScrollsTowardsThePointer();
    void contextMenuIsTheDelegates();
    void droppedFilesOpen_data();
    void droppedFilesOpen();
    void dragsFromThisProgramAreRefused();
};
