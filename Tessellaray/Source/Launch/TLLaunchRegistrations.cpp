#include "Tessellaray/Source/Launch/TLLaunchRegistrations.h"

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/BrowserTools/TLKeywordsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"
#include "Tessellaray/Source/Core/TLCollaborators.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Core/TLFindPanelController.h"
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "Tessellaray/Source/Slideshow/TLLightbox.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

TLLaunchRegistrations::TLLaunchRegistrations()
{
    registerImageDocumentClass();
    registerMovieDocumentClass();
    registerBrowserDocumentClass();
    // Folders opened or browsed go to the browse-folders panel, files to new browsers.
    TLCollaborators::setShared(&m_browserTools);
    registerImageAdjustmentPanel();
    registerKeywordsPanel();
    registerFindPanel();
    registerKeyboardShortcutsPanel();
    registerPreferencesPanel();
    TLFolderPopover::registerWithCollaborators();
    TLInfoPopover::registerWithCollaborators();
    TLSlideshow::registerWithCollaborators();
    TLLightbox::registerWithCollaborators();
    TLPageMenuDelegate::installInMainMenu();
    TLTrackMenuDelegate::installInMainMenu();
    TLChapterMenuDelegate::installInMainMenu();
    TLExternalViewerMenuDelegate::installInMainMenu();
    TLDestinationFoldersMenuDelegate::installInMainMenu();
    TLKeywordsMenuDelegate::installInMainMenu();
}

TLLaunchRegistrations::~TLLaunchRegistrations()
{
    TLCollaborators::setShared(nullptr);
}

void TLLaunchRegistrations::setUpRecentItems()
{
    TLRecentItemsController::registerWithCollaborators();
    TLRecentItemsController::sharedInstance()->setUpItemList();
    TLRecentItemsController::sharedInstance()->installInMainMenu();
}
