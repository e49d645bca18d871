/*
 * Declares window placement and dock count tests for Qt Test; each slot ending in _data feeds rows
 * to the slot it is named after.
 */
#pragma once

#include <QObject>

class TLDocumentControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void screenInsetIsClamped_data();
    void screenInsetIsClamped();
    void nudge_data();
    void nudge();
    void cascade_data();
    void cascade();
    void fullScreenParentIsIgnored();
    void tileMakesRowsAndRestartsAtTheTop();
    void scaleFrameShrinksAndKeepsTheTopLeft();
    void dockIconShowsTheDocumentCount();
};
