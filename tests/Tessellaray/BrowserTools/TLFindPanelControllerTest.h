/*
 * Declares the Qt Test slots for the find panel; cleanup runs after each test, initTestCase once
 * before them.
 */
#pragma once

#include <QObject>

class TLFindPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void findFiltersTheMainBrowser();
    void matchingControlsSetTheSearch();
    void findWithoutABrowserBeeps();
    void rowsSearchedInAProtectedCatalogAreNotKept();
    void criteriaComeBackAfterARelaunch();
};
