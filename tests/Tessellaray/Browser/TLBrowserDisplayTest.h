/*
 * Declares the Qt Test slots for the browser display; initTestCase runs once, cleanup after each
 * test.
 */
#pragma once

#include <QObject>

class TLBrowserDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void modesAndSizesShapeTheCells();
    void sizeChangesReloadOnce();
    void gridShowsASelectionBeforeItsListeners();
    void reloadOfSomeItemsRedrawsOnlyThose();
    void windowStatesShowOrNot();
};
