/*
 * Builds the core's test classes into one program and runs them with a real TLApplication type
 * instead of a plain Qt application. main() first installs the service doubles and then passes the
 * application type, the test classes and the command line to runTests, whose result becomes the
 * exit status. Because the classes share one executable, whatever a test changes in preferences,
 * fake screens or open windows can reach a later one. Test classes therefore put such state back
 * themselves, as TLWindowTest does with its saved positions.
 */
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Core/TLApplicationTest.h"
#include "tests/Tessellaray/Core/TLDocumentControllerTest.h"
#include "tests/Tessellaray/Core/TLMenuTest.h"
#include "tests/Tessellaray/Core/TLWindowMenuDelegateTest.h"
#include "tests/Tessellaray/Core/TLWindowTest.h"
#include "tests/Tessellaray/Core/TLDataTest.h"
#include "tests/Tessellaray/Core/TLEncryptedDataTransformerTest.h"
#include "tests/Tessellaray/Core/TLEncryptedObjectTransformerTest.h"
#include "tests/Tessellaray/Core/TLErrorTest.h"
#include "tests/Tessellaray/Core/TLPreferencesTest.h"
#include "tests/Tessellaray/Core/TLSecurityTest.h"
#include "tests/Tessellaray/Core/TLSerializerTest.h"
#include "tests/Tessellaray/Core/TLTransformTest.h"
#include "tests/Tessellaray/Core/TLWindowStateTest.h"
#include "tests/Tessellaray/Core/TLColorTransformerTest.h"
#include "tests/Tessellaray/Core/TLNumberValueTest.h"
#include "tests/Tessellaray/Core/TLPlaybackRatesTest.h"
#include "tests/Tessellaray/Core/TLValidatingFormatterTest.h"
#include "tests/Tessellaray/Core/TLValueTransformersTest.h"
#include "tests/Tessellaray/Core/TLMetadataTest.h"
#include "tests/Tessellaray/Core/TLOpenTypesTest.h"
#include "tests/Tessellaray/Core/TLRatingTest.h"
#include "tests/Tessellaray/Core/TLTagCollectionTest.h"
#include "tests/Tessellaray/Core/TLPasswordPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLAutohidingWindowControllerTest.h"
#include "tests/Tessellaray/Core/TLBezelTest.h"
#include "tests/Tessellaray/Core/TLTasksPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLFileInfoTest.h"
#include "tests/Tessellaray/Core/TLItemStatusOperationTest.h"
#include "tests/Tessellaray/Core/TLRelinkItemsOperationTest.h"
#include "tests/Tessellaray/Core/TLRelinkItemsSheetControllerTest.h"
#include "tests/Tessellaray/Core/TLFileIteratorTest.h"
#include "tests/Tessellaray/Core/TLLabelTest.h"
#include "tests/Tessellaray/Core/TLProgressPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLBackgroundTaskTest.h"
#include "tests/Tessellaray/Core/TLOperationProgressTest.h"
#include "tests/Tessellaray/Core/TLLogPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLToolbarTest.h"
#include "tests/Tessellaray/Core/TLToolPanelTest.h"

#include "tests/Tessellaray/Core/TLAboutPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLAttributedStringTest.h"
#include "tests/Tessellaray/Core/TLBezierPathTest.h"
#include "tests/Tessellaray/Core/TLBorderlessButtonTest.h"
#include "tests/Tessellaray/Core/TLHeaderViewTest.h"
#include "tests/Tessellaray/Core/TLSmallViewsTest.h"
#include "tests/Tessellaray/Core/TLOptionFormTest.h"
#include "tests/Tessellaray/Core/TLSheetControllerTest.h"
#include "tests/Tessellaray/Core/TLApplicationServicesTest.h"
#include "tests/Tessellaray/Core/TLCrashHandlerTest.h"
#include "tests/Tessellaray/Core/TLApplicationOpeningTest.h"
#include "tests/Tessellaray/Core/TLDocumentControllerOpeningTest.h"
#include "tests/Tessellaray/Core/TLDestinationFoldersPanelControllerTest.h"
#include "tests/Tessellaray/Core/TLPathItemsTest.h"
#include "tests/Tessellaray/Core/TLDestinationFoldersPanelControllerRowsTest.h"
#include "tests/Tessellaray/Core/TLDocumentWindowControllerTest.h"
#include "tests/Tessellaray/Core/TLDocumentWindowTest.h"

// The application object itself: the window and menu tests need its main menu and window list.
int main(int argc, char **argv)
{
    // Nothing above the core is linked: its services are stand-ins.
    tl::test::installCoreServiceDoubles();
    // The first template argument is the application type, and the ones after it are the test
    // classes. A new class needs both its include above and an entry here: with the include alone
    // the program still builds, but the class is not handed to runTests and its tests are silently
    // left out. The doubles have to be installed before this call, since both the application and
    // the tests come to life inside it and may ask for a service at once. The returned value goes
    // straight to the shell or test driver as the exit status.
    return tl::test::runTests<TLApplication, TLMenuTest, TLWindowMenuDelegateTest, TLDocumentControllerTest,
                              TLWindowTest, TLApplicationTest, TLDataTest, TLErrorTest, TLPreferencesTest,
                              TLColorTransformerTest, TLNumberValueTest, TLPlaybackRatesTest,
                              TLValidatingFormatterTest, TLValueTransformersTest,
                              TLSecurityTest, TLEncryptedDataTransformerTest, TLEncryptedObjectTransformerTest,
                              TLSerializerTest, TLTransformTest, TLWindowStateTest,
                              TLMetadataTest, TLRatingTest, TLTagCollectionTest, TLOpenTypesTest,
                              TLPasswordPanelControllerTest, TLFileInfoTest, TLItemStatusOperationTest, TLRelinkItemsOperationTest, TLRelinkItemsSheetControllerTest, TLFileIteratorTest, TLLabelTest,
                              TLProgressPanelControllerTest, TLBackgroundTaskTest, TLOperationProgressTest, TLToolPanelTest, TLToolbarTest,
                              TLLogPanelControllerTest, TLBezierPathTest, TLAttributedStringTest,
                              TLBorderlessButtonTest, TLHeaderViewTest, TLSmallViewsTest, TLOptionFormTest,
                              TLSheetControllerTest,
                              TLAboutPanelControllerTest,
                              TLAutohidingWindowControllerTest, TLBezelTest, TLTasksPanelControllerTest,
                              TLApplicationServicesTest, TLCrashHandlerTest,
                              TLDocumentControllerOpeningTest, TLApplicationOpeningTest,
                              TLDestinationFoldersPanelControllerTest, TLPathItemsTest,
                              TLDestinationFoldersPanelControllerRowsTest, TLDocumentWindowTest,
                              TLDocumentWindowControllerTest>(argc, argv);
}
