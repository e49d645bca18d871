/*
 * Lets callers handle the shared tool panels by a Panel value, without knowing the controller
 * behind each one. Each request is switched to the matching controller, and closePanel builds on
 * isPanelVisible and panelWindow. The tasks panel and the bezel have no Panel value and are
 * reached through methods of their own.
 */
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/BrowserTools/TLKeywordsPanelController.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"
#include "Tessellaray/Source/Core/TLAboutPanelController.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLFindPanelController.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"

// Goes through sharedInstance, so merely asking for a window can create the panel; the keywords
// panel, for one, is made on first use. The switches here have no default case, so a compiler can
// warn when a new Panel value is not handled, and the return below serves values outside the
// enumeration.
platform::Window *TLSharedPanels::panelWindow(Panel panel)
{
    switch (panel) {
    case Panel::AboutPanel:
        return TLAboutPanelController::sharedInstance()->window();
    case Panel::FindPanel:
        return TLFindPanelController::sharedInstance()->window();
    case Panel::KeyboardShortcutsPanel:
        return TLKeyboardShortcutsPanelController::sharedInstance()->window();
    case Panel::PreferencesPanel:
        return TLPreferencesWindowController::sharedInstance()->window();
    case Panel::ImageAdjustmentPanel:
        return TLImageAdjustmentPanelController::sharedInstance()->window();
    case Panel::KeywordsPanel:
        return TLKeywordsPanelController::sharedInstance()->window();
    case Panel::DestinationFoldersPanel:
        return TLDestinationFoldersPanelController::sharedInstance()->window();
    }
    return nullptr;
}

bool TLSharedPanels::isPanelVisible(Panel panel) const
{
    switch (panel) {
    case Panel::AboutPanel:
        return TLAboutPanelController::sharedInstance()->window()->isVisible();
    case Panel::FindPanel:
        return TLFindPanelController::isVisible();
    case Panel::KeyboardShortcutsPanel:
        // exists() is asked first so that the question does not create the panel: without an
        // instance the && stops before sharedInstance(). The preferences case works the same way.
        return TLKeyboardShortcutsPanelController::exists()
            && TLKeyboardShortcutsPanelController::sharedInstance()->window()->isVisible();
    case Panel::PreferencesPanel:
        return TLPreferencesWindowController::exists()
            && TLPreferencesWindowController::sharedInstance()->window()->isVisible();
    case Panel::ImageAdjustmentPanel:
        return TLImageAdjustmentPanelController::isVisible();
    case Panel::KeywordsPanel:
        return TLKeywordsPanelController::isVisible();
    case Panel::DestinationFoldersPanel:
        return TLDestinationFoldersPanelController::isVisible();
    }
    return false;
}

void TLSharedPanels::showPanel(Panel panel)
{
    switch (panel) {
    case Panel::AboutPanel:
        TLAboutPanelController::sharedInstance()->showWindow();
        break;
    case Panel::FindPanel: {
        TLFindPanelController *controller = TLFindPanelController::sharedInstance();
        controller->showWindow();
        // The Find button is brought up to date each time the panel is shown, also when it was
        // already open.
        controller->updateFindButton();
        break;
    }
    case Panel::KeyboardShortcutsPanel:
        TLKeyboardShortcutsPanelController::sharedInstance()->showWindow();
        break;
    case Panel::PreferencesPanel:
        TLPreferencesWindowController::sharedInstance()->showWindow();
        break;
    case Panel::ImageAdjustmentPanel:
        TLImageAdjustmentPanelController::sharedInstance()->showWindow();
        break;
    case Panel::KeywordsPanel:
        TLKeywordsPanelController::sharedInstance()->showWindow();
        break;
    case Panel::DestinationFoldersPanel:
        TLDestinationFoldersPanelController::sharedInstance()->showWindow();
        break;
    }
}

// The destination folders panel is closed through its own hide(), whether it is visible or not.
// For the others visibility is checked first, so closing one that is not shown does nothing.
void TLSharedPanels::closePanel(Panel panel)
{
    if (panel == Panel::DestinationFoldersPanel)
        TLDestinationFoldersPanelController::hide();
    else if (isPanelVisible(panel))
        panelWindow(panel)->close();
}

bool TLSharedPanels::hasActiveTasks() const
{
    return TLTasksPanelController::hasActiveTasks();
}

// Does nothing while no task is active, so callers need not ask hasActiveTasks first and no empty
// panel appears.
void TLSharedPanels::showTasksPanel()
{
    if (TLTasksPanelController::hasActiveTasks())
        TLTasksPanelController::sharedInstance()->showWindow();
}

void TLSharedPanels::hideBezel()
{
    TLBezel::hideShared();
}
