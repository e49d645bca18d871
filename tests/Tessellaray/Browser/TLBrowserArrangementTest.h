/*
 * Declares a Qt Test class whose tests are private slots; cleanup follows each one, and
 * persistentIndexForInsertion_data feeds rows to its namesake.
 */
#pragma once

#include <QObject>

class TLBrowserArrangementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void listenersReadTheNewOrder();
    void searchFieldAndSearchResultsShareOneFilter();
    void clearingResultsBringsBackTheSavedCriterion();
    void shuffleIsOneUndoStep();
    void persistentIndexForInsertion_data();
    void persistentIndexForInsertion();
    void displaySiblingsOfTheOneSelectedItem();
};
