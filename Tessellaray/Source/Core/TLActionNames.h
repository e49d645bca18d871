/*
 * Gives each action one shared name, so that the code sending an action and the code handling it
 * or looking up its menu item use the same text. The closing colon is part of each name, and names
 * are matched as plain strings, so a changed spelling must also reach the menu descriptions that
 * carry it. Being inline, each constant is one object however many files include it.
 */
#pragma once

#include <QString>

// The actions of the application core, as menus, shortcuts and speech commands name them.
namespace TLAction {

// This name and the next are obeyed only while UseSystemWindowCyclingHotKey is on;
// selectNextWindow and selectPreviousWindow make the same moves without that test.
inline const QString cycleWindows = QStringLiteral("_cycleWindows:");
inline const QString cycleWindowsReversed = QStringLiteral("_cycleWindowsReversed:");
// The application looks up the menu item with this name when launching finishes and removes it
// from its menu.
inline const QString duplicateDocument = QStringLiteral("duplicateDocument:");
inline const QString makeKeyAndOrderFront = QStringLiteral("makeKeyAndOrderFront:");
inline const QString newBrowserDocument = QStringLiteral("newBrowserDocument:");
inline const QString newBrowserDocumentWithFolders = QStringLiteral("newBrowserDocumentWithFolders:");
inline const QString newImageDocument = QStringLiteral("newImageDocument:");
inline const QString newMovieDocument = QStringLiteral("newMovieDocument:");
// Also serves to find a place in the menu: when launching finishes, the item right after this one
// is removed if it has a submenu and its tag is not -1.
inline const QString openDocument = QStringLiteral("openDocument:");
inline const QString orderFrontStandardAboutPanel = QStringLiteral("orderFrontStandardAboutPanel:");
inline const QString performClose = QStringLiteral("performClose:");
inline const QString performCloseAll = QStringLiteral("performCloseAll:");
inline const QString runStartSlideshowPanel = QStringLiteral("runStartSlideshowPanel:");
inline const QString selectNextWindow = QStringLiteral("selectNextWindow:");
inline const QString selectPreviousWindow = QStringLiteral("selectPreviousWindow:");
inline const QString selectWindowMenuWindow = QStringLiteral("selectWindowMenuWindow:");
inline const QString setFileLabel = QStringLiteral("setFileLabel:");
inline const QString setFileRating = QStringLiteral("setFileRating:");
inline const QString showLogPanel = QStringLiteral("showLogPanel:");
inline const QString showKeyboardShortcutsPanel = QStringLiteral("showKeyboardShortcutsPanel:");
inline const QString showPreferencesPanel = QStringLiteral("showPreferencesPanel:");
inline const QString takeSnapshot = QStringLiteral("takeSnapshot:");
inline const QString terminate = QStringLiteral("terminate:");
inline const QString tileDocumentWindows = QStringLiteral("tileDocumentWindows:");
inline const QString toggleImageAdjustmentPanel = QStringLiteral("toggleImageAdjustmentPanel:");
inline const QString toggleLightbox = QStringLiteral("toggleLightbox:");
// The application finds the item by this name to give it its icon.
inline const QString toggleRestoreWindowStates = QStringLiteral("toggleRestoreWindowStates:");

// Document windows.
inline const QString handleNavigationGroup = QStringLiteral("handleNavigationGroup:");
inline const QString moveFileToFolder = QStringLiteral("moveFileToFolder:");
inline const QString openNextFile = QStringLiteral("openNextFile:");
inline const QString openParentFolder = QStringLiteral("openParentFolder:");
inline const QString openPreviousFile = QStringLiteral("openPreviousFile:");
inline const QString revealFileInFinder = QStringLiteral("revealFileInFinder:");
inline const QString showInfoPopover = QStringLiteral("showInfoPopover:");
inline const QString showQuickLookPopover = QStringLiteral("showQuickLookPopover:");
inline const QString slideshowWithParentFolder = QStringLiteral("slideshowWithParentFolder:");
inline const QString toggleFullScreen = QStringLiteral("toggleFullScreen:");
inline const QString cancelOperation = QStringLiteral("cancelOperation:");

// Buttons of the remote control.
inline const QString remoteButtonLeftDown = QStringLiteral("remoteButtonLeftDown:");
// The application sends one of these six names when a remote button goes down, with no target and
// the remote control as sender; letting go sends nothing.
inline const QString remoteButtonMenuDown = QStringLiteral("remoteButtonMenuDown:");
inline const QString remoteButtonMinusDown = QStringLiteral("remoteButtonMinusDown:");
inline const QString remoteButtonPlayDown = QStringLiteral("remoteButtonPlayDown:");
inline const QString remoteButtonPlusDown = QStringLiteral("remoteButtonPlusDown:");
inline const QString remoteButtonRightDown = QStringLiteral("remoteButtonRightDown:");

} // namespace TLAction
