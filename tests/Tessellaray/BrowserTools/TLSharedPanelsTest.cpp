/*
 * Shows and closes panels through TLSharedPanels, and checks that merely asking about a panel does
 * not create it. The order of the tests matters: Qt Test runs slots as they are declared, and
 * eachPanelShowsAndCloses makes the very preferences and keyboard shortcuts panels that the first
 * test expects not to exist.
 */
#include "tests/Tessellaray/BrowserTools/TLSharedPanelsTest.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"

#include <QTest>

using Panel = TLPanelService::Panel;

void TLSharedPanelsTest::askingAfterAPanelMakesNone()
{
    // No other test of this program shows these two panels.
    QVERIFY(!TLPreferencesWindowController::exists());
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
    TLSharedPanels panels;
    for (const Panel panel : {Panel::PreferencesPanel, Panel::KeyboardShortcutsPanel}) {
        QVERIFY(!panels.isPanelVisible(panel));
        // Closing a panel that was never made must not build one just to close it.
        panels.closePanel(panel);
    }
    QVERIFY(!TLPreferencesWindowController::exists());
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
}

void TLSharedPanelsTest::eachPanelShowsAndCloses_data()
{
    // The enum travels as an int, which a data column takes without registering a type, and
    // Panel(number) turns it back.
    QTest::addColumn<int>("number");
    QTest::newRow("about") << int(Panel::AboutPanel);
    QTest::newRow("find") << int(Panel::FindPanel);
    QTest::newRow("keyboard shortcuts") << int(Panel::KeyboardShortcutsPanel);
    QTest::newRow("preferences") << int(Panel::PreferencesPanel);
    QTest::newRow("adjustments") << int(Panel::ImageAdjustmentPanel);
    QTest::newRow("keywords") << int(Panel::KeywordsPanel);
    QTest::newRow("destination folders") << int(Panel::DestinationFoldersPanel);
}

void TLSharedPanelsTest::eachPanelShowsAndCloses()
{
    QFETCH(int, number);
    const auto panel = Panel(number);
    TLSharedPanels panels;
    QVERIFY(!panels.isPanelVisible(panel));
    panels.showPanel(panel);
    platform::Window *window = panels.panelWindow(panel);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(panels.isPanelVisible(panel));
    // Each asks for the same window, not a new one.
    QCOMPARE(panels.panelWindow(panel), window);
    panels.closePanel(panel);
    // The window is read after closePanel, so closing has to hide it and not delete it.
    QVERIFY(!window->isVisible());
    QVERIFY(!panels.isPanelVisible(panel));
}
