#pragma once

#include <QObject>

class TLBrowserControllerOrganisingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void labelToggleAndRating_data();
    void labelToggleAndRating();
    void mixedEditsUndoAndRedoAsOneStep();
    void keywordToggleAndSharedList();
    void removedKeywordLeavesEveryItem();
    void notesOfTheSelection();
    void presetsAndTransforms();
    void shuffleUndoesWithItsSortCriterion();
    void keywordsMenuShowsTheSelection();
    void thousandsOfSelectedItems();
};
