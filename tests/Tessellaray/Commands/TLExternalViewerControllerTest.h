/*
 * Declares the QtTest class for the external viewer list. QtTest finds the private slots by name:
 * a _data() slot feeds its namesake, and cleanup() follows each test.
 */
#pragma once

#include <QObject>

class TLExternalViewerControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startUpCompletesAndCleansTheStoredList();
    void kindsComeFromTheEntrysTypes_data();
    void kindsComeFromTheEntrysTypes();
    void viewerOfOneKindAnswersForSelections();
    void openingStartsTheViewerWithTheFile();
    void brokenEntryIsReported_data();
    void brokenEntryIsReported();
    void menuListsTheViewers();
    void editorReordersByDragging();
    void editorStoresOnlyOnOK();
};
