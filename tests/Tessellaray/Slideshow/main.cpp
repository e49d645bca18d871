/*
 * Sets up the services the slideshow code looks up, then runs twelve test classes one after
 * another in a single process. The core doubles go in first and the real services are installed
 * after them. Each service is registered by pointer, and all test classes see the same instances,
 * so state a service keeps carries over from one class to the next.
 */
#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"
#include "Tessellaray/Source/Commands/TLCommandsServices.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowServices.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Slideshow/TLLightboxTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowCommandsTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowControlsPanelControllerTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowItemMetadataTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowOptionsTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowPicturePreparerTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowSoundtrackTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowTimerPanelControllerTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowTransitionDeckTest.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowViewTest.h"
#include "tests/Tessellaray/Slideshow/TLStartSlideshowPanelControllerTest.h"

// The application object: the options come from its factory defaults.
int main(int argc, char **argv)
{
    // The real services, except that the shortcuts and speech stay off the menus.
    tl::test::installCoreServiceDoubles(false);
    // Static, because only a pointer is handed to install and the object must outlast every test
    // that looks it up.
    static TLCommandsServices commands;
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    TLService<TLExternalViewersService>::install(&commands);
    // One object answers for both interfaces, so document properties and popovers share its state.
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLPopoverService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    // Never deleted, as in the program: it would delete its accessory view after the application.
    static auto *const browsers = new TLBrowserToolsServices;
    // The same holds here for browsing, searching and snapshots: three lookups, one object.
    TLService<TLBrowserService>::install(browsers);
    TLService<TLSearchService>::install(browsers);
    TLService<TLSnapshotService>::install(browsers);
    static TLSlideshowServices slideshows;
    static TLSharedPanels panels;
    TLService<TLPanelService>::install(&panels);
    TLService<TLSlideshowService>::install(&slideshows);
    // TLApplication is passed as a type, so main itself makes no application object; the services
    // above are built and installed before runTests is entered. Its result becomes the exit code.
    return tl::test::runTests<TLApplication, TLSlideshowOptionsTest, TLSlideshowTransitionDeckTest,
                              TLSlideshowViewTest, TLSlideshowTest, TLSlideshowPicturePreparerTest,
                              TLSlideshowCommandsTest, TLSlideshowTimerPanelControllerTest,
                              TLSlideshowControlsPanelControllerTest, TLSlideshowSoundtrackTest,
                              TLLightboxTest, TLSlideshowItemMetadataTest,
                              TLStartSlideshowPanelControllerTest>(argc, argv);
}
