/*
 * Declares a Qt Test fixture for a single document: its slots are found by introspection, and the
 * temporary folder they share is made in init() and deleted in cleanup() for every test and data
 * row.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class DocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void saveOperationsReplaceTheTargetInOneStep_data();
    void saveOperationsReplaceTheTargetInOneStep();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void replacingKeepsPermissionsAttributesAndLinks();
    void revertReadsTheFileAgain();
    void changeCountFollowsTheUndoManager();
    void windowTitleShowsNameAndEditedState();
    void untitledSaveRunsThePanelAndTakesItsType();
    void closingAnEditedDocumentAsksToSave();

private:
    QTemporaryDir *m_folder = nullptr;
};
