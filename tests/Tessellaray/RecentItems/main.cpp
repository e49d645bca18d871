/*
 * Builds one program out of five test classes: it installs the services first, then hands the
 * command line to runTests, whose result becomes the exit status.
 */
#include "tests/Support/TestMain.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageServiceDoubles.h"
#include "tests/Tessellaray/RecentItems/TLLegacyRecentItemTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerMenuTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsPanelControllerTest.h"

int main(int argc, char **argv)
{
    // The services of the libraries linked here are the real ones; the rest are stand-ins.
    tl::test::installCoreServiceDoubles(false);
    tl::test::installImageServiceDoubles(false);
    // Static, so that both objects live until the program exits and the bare pointers installed
    // below stay valid throughout the run.
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    // Each object is installed under its service interface type, before the first test can ask for
    // it.
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    return tl::test::runTests<QApplication, TLRecentItemTest, TLRecentItemsControllerTest, TLLegacyRecentItemTest,
                              TLRecentItemsControllerMenuTest, TLRecentItemsPanelControllerTest>(argc, argv);
}
