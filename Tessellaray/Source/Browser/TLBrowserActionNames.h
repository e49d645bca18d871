/*
 * Names the browser actions with strings that end in a colon, so that code which builds a menu
 * item and code which later looks for it share one spelling. TLBrowserContextMenu gives these
 * constants to the items it creates and then compares them with actionName() to find the items to
 * remove; a misspelt constant fails to compile, where a misspelt literal would merely match
 * nothing. The constants are inline, so the header can be included in many source files and still
 * give one QString object per name.
 */
#pragma once

#include <QString>

// The actions of browser windows, as menus, toolbars, shortcuts and speech commands name them.
// The actions browser windows share with the other document windows are in TLActionNames.h.
namespace TLBrowserAction {

inline const QString addFiles = QStringLiteral("addFiles:");
inline const QString applyKeywordToSelection = QStringLiteral("applyKeywordToSelection:");
inline const QString clearSearchResults = QStringLiteral("clearSearchResults:");
inline const QString createContactSheet = QStringLiteral("createContactSheet:");
// The constant and its text differ here because delete is a C++ keyword; matching goes by the
// text.
inline const QString deleteItems = QStringLiteral("delete:");
inline const QString displayDuplicates = QStringLiteral("displayDuplicates:");
inline const QString displaySiblings = QStringLiteral("displaySiblings:");
inline const QString editOpenWithApplications = QStringLiteral("editOpenWithApplications:");
inline const QString flipHorizontal = QStringLiteral("flipHorizontal:");
inline const QString flipVertical = QStringLiteral("flipVertical:");
inline const QString handleViewGroup = QStringLiteral("handleViewGroup:");
inline const QString makeBigger = QStringLiteral("makeBigger:");
inline const QString makeSmaller = QStringLiteral("makeSmaller:");
inline const QString moveFileToTrash = QStringLiteral("moveFileToTrash:");
inline const QString openSelection = QStringLiteral("openSelection:");
inline const QString openWithApplication = QStringLiteral("openWithApplication:");
inline const QString relinkSelection = QStringLiteral("relinkSelection:");
inline const QString removeTransformations = QStringLiteral("removeTransformations:");
// An identifier, not a title: the context menu shows this action as “Show in File Manager”, so the
// wording on screen can change while the string stays.
inline const QString revealFileInFinder = QStringLiteral("revealFileInFinder:");
inline const QString rotateLeft = QStringLiteral("rotateLeft:");
inline const QString rotateRight = QStringLiteral("rotateRight:");
inline const QString selectAll = QStringLiteral("selectAll:");
inline const QString selectNone = QStringLiteral("selectNone:");
inline const QString setSelectionNotes = QStringLiteral("setSelectionNotes:");
inline const QString setSorting = QStringLiteral("setSorting:");
inline const QString showDestinationFoldersPanel = QStringLiteral("showDestinationFoldersPanel:");
inline const QString showFindPanel = QStringLiteral("showFindPanel:");
inline const QString showKeywordsPanel = QStringLiteral("showKeywordsPanel:");
inline const QString shuffleItems = QStringLiteral("shuffleItems:");
inline const QString startSlideshow = QStringLiteral("startSlideshow:");
inline const QString toggleSortOrder = QStringLiteral("toggleSortOrder:");
inline const QString togglePasswordProtection = QStringLiteral("togglePasswordProtection:");
inline const QString updateEligibleItems = QStringLiteral("updateEligibleItems:");

} // namespace TLBrowserAction
