#include "Tessellaray/Source/Launch/TLProgramServices.h"

#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"
#include "Tessellaray/Source/Commands/TLCommandsServices.h"
#include "Tessellaray/Source/Core/TLCoreServices.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsServices.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowServices.h"

void TLProgramServices::install()
{
    // Made once and never deleted: whatever asks for a service during the program's last
    // steps still finds it.
    static auto *const movies = new TLMovieServices;
    static auto *const commands = new TLCommandsServices;
    static auto *const metadata = new TLMetadataServices;
    static auto *const browsers = new TLBrowserToolsServices;
    static auto *const core = new TLCoreServices;
    // Only how to reach them: the recent items open their store when first asked.
    static auto *const recentItems = new TLRecentItemsServices;
    static auto *const slideshows = new TLSlideshowServices;
    static auto *const panels = new TLSharedPanels;

    TLService<TLMoviePlaybackService>::install(movies);
    TLService<TLShortcutsAndSpeechService>::install(commands);
    TLService<TLExternalViewersService>::install(commands);
    TLService<TLDocumentPropertiesService>::install(metadata);
    TLService<TLPopoverService>::install(metadata);
    // Folders opened or browsed go to the browse-folders panel, files to new browsers.
    TLService<TLBrowserService>::install(browsers);
    // The find panel's criteria and filtering, and the snapshot.
    TLService<TLSearchService>::install(browsers);
    TLService<TLSnapshotService>::install(browsers);
    TLService<TLDestinationFoldersService>::install(core);
    TLService<TLRecentItemsService>::install(recentItems);
    TLService<TLSlideshowService>::install(slideshows);
    TLService<TLPanelService>::install(panels);
}
