/*
 * Declares the tests for application start, window order, menu commands and quitting. Qt Test
 * finds the private slots through the meta-object and runs them in declaration order, with the
 * _data slots supplying rows.
 */
#pragma once

#include <QObject>

class TLApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Qt Test calls this before each test function, and again for each data row; cleanup() follows
       each run in the same way. */
    void init();
    void cleanup();
    void factoryDefaultsHaveEveryKeyTheStartNeeds();
    void highResolutionScreenRaisesThumbnailSize();
    void dictionaryPreferencesGainMissingSubKeys();
    void migration_data();
    void migration();
    void secondLaunchOfSameBuildRunsNoStep();
    void nextWindowFollowsTitleOrder();
    void nextAndPreviousWindowSkipMinimized();
    void untitledWindowSortsByDocumentName();
    void windowListKeepsFirstShowOrder();
    void windowCyclingKeysGoBothWays();
    void closeAllAsksOnlyForEditedDocuments_data();
    void closeAllAsksOnlyForEditedDocuments();
    void menuValidation_data();
    void menuValidation();
    void menuItemReachesResponderChain();
    void panelCommandsShowTheirPanels();
    void helpOpensThePageOrSaysWhereItIs_data();
    void helpOpensThePageOrSaysWhereItIs();
    void quitQuestionWithActiveTasks_data();
    void quitQuestionWithActiveTasks();
    void quitReviewsEditedDocumentsAfterTheTasks_data();
    void quitReviewsEditedDocumentsAfterTheTasks();
    void willTerminateRemembersOpenPanels();
    void launchRunsItsStepsInOrder();
};
