#include "Tessellaray/Source/Launch/TLLaunchRegistrations.h"

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QTimer>

TLLaunchRegistrations::TLLaunchRegistrations()
{
    registerImageDocumentClass();
    registerMovieDocumentClass();
    registerBrowserDocumentClass();
    TLPageMenuDelegate::installInMainMenu();
    TLTrackMenuDelegate::installInMainMenu();
    TLChapterMenuDelegate::installInMainMenu();
    TLExternalViewerMenuDelegate::installInMainMenu();
    TLDestinationFoldersMenuDelegate::installInMainMenu();
    TLKeywordsMenuDelegate::installInMainMenu();
}

void TLLaunchRegistrations::setUpRecentItems()
{
    // The keyring's round trip for the store's password goes on while the program finishes
    // launching; the store opens on the first turn of the event loop, before any file opens.
    TLSecurity::lookUpRecentItemsPasswordAhead();
    TLRecentItemsController *recentItems = TLRecentItemsController::sharedInstance();
    recentItems->installInMainMenu();
    QTimer::singleShot(0, recentItems, [recentItems] { recentItems->setUpItemList(); });
}
