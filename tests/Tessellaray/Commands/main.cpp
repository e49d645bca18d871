/*
 * Runs the command tests in one process under a TLApplication. It first installs the core service
 * doubles, then registers real objects for external viewers, document properties and movie
 * playback, and finally hands control to runTests, whose result becomes the exit code. All
 * services must be in place before runTests starts.
 */
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Commands/TLCommandsServices.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Commands/TLDefaultViewerSheetControllerTest.h"
#include "tests/Tessellaray/Commands/TLExternalViewerControllerTest.h"
#include "tests/Tessellaray/Commands/TLKeyboardShortcutsPanelControllerTest.h"
#include "tests/Tessellaray/Commands/TLKeyboardShortcutsTest.h"
#include "tests/Tessellaray/Commands/TLOpenTypesOperationTest.h"
#include "tests/Tessellaray/Commands/TLOpenTypesSheetControllerTest.h"
#include "tests/Tessellaray/Commands/TLPreferencesWindowControllerTest.h"
#include "tests/Tessellaray/Commands/TLSpeechRecognizerTest.h"

// The shortcut tests need the program's main menu.
int main(int argc, char **argv)
{
    // The real services, except that the shortcuts and speech stay off the menus.
    tl::test::installCoreServiceDoubles(false);
    // Static storage keeps the services alive until the program exits, so the pointers passed to
    // install stay valid throughout the tests.
    static TLCommandsServices commands;
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    TLService<TLExternalViewersService>::install(&commands);
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    // The first type is the application to create; the others are the test classes. A new test
    // class must be added here to run.
    return tl::test::runTests<TLApplication, TLOpenTypesOperationTest, TLOpenTypesSheetControllerTest,
                              TLExternalViewerControllerTest, TLKeyboardShortcutsTest,
                              TLKeyboardShortcutsPanelControllerTest, TLDefaultViewerSheetControllerTest,
                              TLPreferencesWindowControllerTest, TLSpeechRecognizerTest>(argc, argv);
}
