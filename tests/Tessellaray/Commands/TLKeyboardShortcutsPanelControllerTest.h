/*
 * Declares the QtTest class for the keyboard shortcuts panel, whose slots share one main menu.
 */
#pragma once

#include <QObject>
#include <QVariantList>

class TLKeyboardShortcutsPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void displayStrings_data();
    void displayStrings();
    void keyEvents_data();
    void keyEvents();
    void captureRefusesAndAsks();
    void treeListsMenusAndCommands();
    void panelCapturesAKeyAndAppliesItAtOnce();
    void quittingWithThePanelOpenSavesAKeyJustGiven();

private:
    /* Filled once by initTestCase() and only read afterwards, as cleanup() restores from it. */
    QVariantList m_menuAtStart;
};
