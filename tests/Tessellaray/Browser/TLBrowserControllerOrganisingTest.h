/*
 * Declares the Qt Test slots for the browser's organising commands; Qt Test calls cleanup() after
 * each test function.
 */
#pragma once

#include <QObject>

class TLBrowserControllerOrganisingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void labelAndRatingFromTheMenus();
    void notesSheetOpensWithTheSharedNotes();
    void transformsAndPresetsFromTheirCommands();
    void shuffleUndoesWithItsSortCriterion();
    void keywordsMenuShowsTheSelection();
};
