/*
 * Declares the tool panel's tests, which run on a fake screen set up and removed around each one.
 */
#pragma once

#include <QObject>

class TLToolPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void snapping_data();
    void snapping();
    void titleAreaDrag();
    void dragNeverStartsOnButtonsOrEdges();
    void titleClickMakesKeyOnlyIfNeededPanelKey();
    void closeAllLeavesPanelOpen();
    void keysGoToRunningSlideshow();
};
