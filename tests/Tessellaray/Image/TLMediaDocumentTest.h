/*
 * Declares the media document tests, from naming and file information to trashing, menu
 * validation, undo, window state and showing; the trash test is run once per row of its _data
 * slot.
 */
#pragma once

#include <QObject>

class TLMediaDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayNameIsTheSuggestedNameUntilThereIsAFile();
    void fileInfoFollowsTheFile();
    void documentNumbersDiffer();
    void trashMovesOnlyASavedFile_data();
    void trashMovesOnlyASavedFile();
    void revealAsksTheFileManager();
    void menuNeedsAWindowOnThisWorkspace();
    void undoAndRedoFollowWhatThereIsToUndo();
    void lastWindowStateIsTakenOnceAWindowExists();
    void showingSuspendsScreenConstraining();
};
