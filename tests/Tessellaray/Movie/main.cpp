/*
 * Runs the movie tests or, when started with --open-movie and a path, opens that one file and
 * returns the result as its exit status. Both ways first install the services, before an
 * application object exists, so that code asking for a service during start-up finds one. A new
 * test class needs its header here and its name in the runTests list; with the header alone it
 * compiles but is not run.
 */
#include "Platform/Application/Application.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Movie/TLMovieAnimationSheetControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieBadInputTest.h"
#include "tests/Tessellaray/Movie/TLMovieChaptersViewControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieContactSheetControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieContextMenuTest.h"
#include "tests/Tessellaray/Movie/TLMovieControllerMenusTest.h"
#include "tests/Tessellaray/Movie/TLMovieControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieControlsBarTest.h"
#include "tests/Tessellaray/Movie/TLMovieControlsTimeSliderTest.h"
#include "tests/Tessellaray/Movie/TLMovieDocumentTest.h"
#include "tests/Tessellaray/Movie/TLMovieEditorTest.h"
#include "tests/Tessellaray/Movie/TLMovieExportPresetsTest.h"
#include "tests/Tessellaray/Movie/TLMovieExporterTest.h"
#include "tests/Tessellaray/Movie/TLMovieFullScreenTest.h"
#include "tests/Tessellaray/Movie/TLMovieGeometryTest.h"
#include "tests/Tessellaray/Movie/TLMovieMenuValidationTest.h"
#include "tests/Tessellaray/Movie/TLMovieOpenerTest.h"
#include "tests/Tessellaray/Movie/TLMovieOverlayViewControllerTest.h"
#include "tests/Tessellaray/Movie/TLMoviePlaybackTest.h"
#include "tests/Tessellaray/Movie/TLMovieTimeSheetControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieToolbarTest.h"
#include "tests/Tessellaray/Movie/TLMovieTracksTest.h"
#include "tests/Tessellaray/Movie/TLMovieTransportTest.h"
#include "tests/Tessellaray/Movie/TLMovieViewEditingTest.h"
#include "tests/Tessellaray/Movie/TLMovieViewTest.h"
#include "tests/Tessellaray/Movie/TLMovieWindowStateTest.h"
#include "tests/Tessellaray/Movie/TLMovieWindowGeometryTest.h"
#include "tests/Tessellaray/Movie/TLVideoFrameGrabberTest.h"
#include "tests/Tessellaray/Movie/TLVideoFrameRequestTest.h"
#include "tests/Tessellaray/Movie/TLVideoFramesProgressBarTest.h"
#include "tests/Tessellaray/Movie/TLVolumeSliderCellTest.h"

// The application object: the movie view reads the main menu's keys, movie windows take the
// main menu and go through its window list.
int main(int argc, char **argv)
{
    // The services of the libraries linked here are the real ones; the rest are stand-ins.
    tl::test::installCoreServiceDoubles(false);
    tl::test::installImageServiceDoubles(false);
    // Static because install() is given their addresses: they have to outlast the application
    // object and whatever it still calls while it is torn down.
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    // Each object is installed under the service type that callers ask for, not under its own
    // class.
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    // The bad-input test opens each file in a child of its own: this process, asked to.
    if (argc == 3 && qstrcmp(argv[1], "--open-movie") == 0) {
        // Has to come before the application object, since Qt chooses its platform plugin while
        // that is constructed. Offscreen lets the child run without a display. The argc check
        // above makes sure that argv[2] exists.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        platform::Application application(argc, argv);
        // The path comes in the encoding of the locale. A crash while opening the file ends only
        // this child, and the test that started it can tell from the exit status.
        return TLMovieBadInputTest::openInChild(QString::fromLocal8Bit(argv[2]));
    }
    // The first template argument is the application class to create, the rest are the test
    // classes.
    return tl::test::runTests<platform::Application, TLMovieViewTest, TLMovieViewEditingTest, TLMovieEditorTest, TLMovieTimeSheetControllerTest, TLMovieControlsTimeSliderTest, TLVolumeSliderCellTest,
                              TLMovieBadInputTest, TLMovieGeometryTest, TLMovieDocumentTest, TLMovieTransportTest, TLMovieTracksTest, TLMoviePlaybackTest, TLMovieFullScreenTest, TLMovieWindowGeometryTest, TLMovieControlsBarTest, TLMovieWindowStateTest, TLMovieControllerTest,
                              TLVideoFrameGrabberTest, TLVideoFrameRequestTest, TLVideoFramesProgressBarTest, TLMovieContactSheetControllerTest, TLMovieAnimationSheetControllerTest,
                              TLMovieExportPresetsTest, TLMovieExporterTest, TLMovieOpenerTest, TLMovieToolbarTest,
                              TLMovieOverlayViewControllerTest, TLMovieControllerMenusTest, TLMovieMenuValidationTest, TLMovieContextMenuTest,
                              TLMovieChaptersViewControllerTest>(
        argc, argv);
}
