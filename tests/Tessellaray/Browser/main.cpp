/*
 * Builds one test program out of the browser test classes: it puts the services in place, then
 * hands the list of classes to a shared runner. Services come first because the tests look them up
 * through TLService while they run. The core ones are installed as doubles, while commands,
 * metadata and movies use the program's own classes. The value runTests returns becomes the exit
 * status of the process.
 */
#include "Platform/Application/Application.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Commands/TLCommandsServices.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Browser/TLBrowserArrangementTest.h"
#include "tests/Tessellaray/Browser/TLBrowserContactSheetTest.h"
#include "tests/Tessellaray/Browser/TLBrowserControllerFilesTest.h"
#include "tests/Tessellaray/Browser/TLBrowserControllerOrganisingTest.h"
#include "tests/Tessellaray/Browser/TLBrowserControllerCommandsTest.h"
#include "tests/Tessellaray/Browser/TLBrowserControllerTest.h"
#include "tests/Tessellaray/Browser/TLBrowserDisplaySizeTest.h"
#include "tests/Tessellaray/Browser/TLBrowserDisplayTest.h"
#include "tests/Tessellaray/Browser/TLBrowserDocumentTest.h"
#include "tests/Tessellaray/Browser/TLBrowserDraggingTest.h"
#include "tests/Tessellaray/Browser/TLBrowserFilesTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemDrawingTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemStatusUpdaterTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemTest.h"
#include "tests/Tessellaray/Browser/TLBrowserMenuValidationTest.h"
#include "tests/Tessellaray/Browser/TLBrowserOrganiserTest.h"
#include "tests/Tessellaray/Browser/TLBrowserSortingTest.h"
#include "tests/Tessellaray/Browser/TLBrowserThumbnailPipelineTest.h"
#include "tests/Tessellaray/Browser/TLDuplicateFinderTest.h"
#include "tests/Tessellaray/Browser/TLBrowserWindowStateTest.h"
#include "tests/Tessellaray/Browser/TLBrowserWindowStateKeeperTest.h"
#include "tests/Tessellaray/Browser/TLKeywordListTest.h"
#include "tests/Tessellaray/Browser/TLLegacyBrowserImporterTest.h"

int main(int argc, char **argv)
{
    // The real services, except that the shortcuts and speech stay off the menus.
    tl::test::installCoreServiceDoubles(false);
    // Static, because install is given bare pointers: the objects must still exist for as long as
    // a test, or something torn down after the tests, may ask for a service.
    static TLCommandsServices commands;
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    TLService<TLExternalViewersService>::install(&commands);
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    // The classes are template arguments, so a new test class needs both its include above and an
    // entry here; with the include alone it compiles but its tests are not run. The first argument
    // names the application type the tests run under.
    return tl::test::runTests<platform::Application, TLBrowserItemTest, TLBrowserItemDrawingTest, TLBrowserDocumentTest,
                              TLBrowserMenuValidationTest, TLBrowserDisplaySizeTest, TLBrowserSortingTest,
                              TLBrowserWindowStateTest, TLBrowserWindowStateKeeperTest, TLBrowserArrangementTest, TLBrowserDisplayTest, TLBrowserControllerTest, TLBrowserThumbnailPipelineTest,
                              TLBrowserItemStatusUpdaterTest, TLBrowserDraggingTest,
                              TLBrowserControllerOrganisingTest, TLBrowserOrganiserTest, TLKeywordListTest, TLLegacyBrowserImporterTest,
                              TLBrowserContactSheetTest, TLBrowserControllerCommandsTest, TLBrowserControllerFilesTest, TLBrowserFilesTest,
                              TLDuplicateFinderTest>(argc, argv);
}
