/*
 * Declares a Qt Test fixture whose private slots run in declaration order, with cleanup() after
 * each test function and labelToggleAndRating_data() supplying rows to labelToggleAndRating().
 */
#pragma once

#include <QObject>

class TLBrowserOrganiserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void labelToggleAndRating_data();
    void labelToggleAndRating();
    void eachEditUndoesAndRedoesAsOneStep();
    void keywordToggleAndSharedList();
    void removedKeywordLeavesEveryItem();
    void notesOfTheSelection();
    void filterReachesOnlyPictures();
    void thousandsOfSelectedItems();
};
