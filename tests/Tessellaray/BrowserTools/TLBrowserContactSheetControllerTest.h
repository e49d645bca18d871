/*
 * Declares the Qt Test slots for the contact sheet; cleanup runs after each test, and
 * pagePaths_data supplies the rows for pagePaths.
 */
#pragma once

#include <QObject>

class TLBrowserContactSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pagePaths_data();
    void pagePaths();
    void openingFixesTheTypeAndQuality();
    void burstOfChangesRendersOnce();
    void pagesVanishAndNavigation();
    void exportAsksBeforeReplacing();
    void cancelledSaveKeepsOptionsAndFolder();
};
