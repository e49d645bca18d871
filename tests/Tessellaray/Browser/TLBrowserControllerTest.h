/*
 * Declares a Qt Test suite of private slots that the runner calls in declaration order, where a
 * slot ending in _data fills the row table for the slot it is named after.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLBrowserControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void itemCountAndSelection();
    void viewMenuChoosesTheDisplayMode();
    void sortingAndShuffle();
    void searchResultsState();
    void gridShowsEveryNewArrangement();
    void gridDrawsTheSelectionItHolds_data();
    void gridDrawsTheSelectionItHolds();
    void headerLockShowsProtection();
    void contextMenuFollowsSelection();
    void metadataProvidersFollowSelection();
    void toolbarItemsFollowItemsAndSelection();
    void stateSurvivesClosingAndReopening();
    void protectedBrowserKeepsItsSearchInside_data();
    void protectedBrowserKeepsItsSearchInside();

private:
    /* Lives as long as the test object, so files written by one slot are still there for the next. */
    QTemporaryDir m_dir;
};
