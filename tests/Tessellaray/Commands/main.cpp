#include "tests/Support/TestMain.h"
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
    return tl::test::runTests<TLApplication, TLOpenTypesOperationTest, TLOpenTypesSheetControllerTest,
                              TLExternalViewerControllerTest, TLKeyboardShortcutsTest,
                              TLKeyboardShortcutsPanelControllerTest, TLDefaultViewerSheetControllerTest,
                              TLPreferencesWindowControllerTest, TLSpeechRecognizerTest>(argc, argv);
}
