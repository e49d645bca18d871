/*
 * Declares the QtTest slots for the menu tests; cleanup runs after each row, and each _data slot
 * feeds the slot named like it.
 */
#pragma once

#include <QObject>

class TLMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void removeExtraSeparators_data();
    void removeExtraSeparators();
    void indexSearchReportsTheHoldingMenu();
    void indexSearchStartsAtTheMainMenu();
    void treeSearchSkipsSubmenuItems();
    void keySearchComparesTheKeysPressed_data();
    void keySearchComparesTheKeysPressed();
    void autoShortcut_data();
    void autoShortcut();
};
