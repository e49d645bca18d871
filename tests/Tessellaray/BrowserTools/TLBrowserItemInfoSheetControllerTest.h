/*
 * Declares the Qt Test slots for the sheet that edits notes.
 */
#pragma once

#include <QObject>

class TLBrowserItemInfoSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void confirmingHandsTheTextToTheBrowser();
    void cancellingChangesNothing();
};
