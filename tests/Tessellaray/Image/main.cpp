#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageServiceDoubles.h"
#include "tests/Tessellaray/Image/TLImageFilterTest.h"
#include "tests/Tessellaray/Image/TLImageTest.h"
#include "tests/Tessellaray/Image/TLThumbnailTest.h"
#include "tests/Tessellaray/Image/TLImageZoomTest.h"
#include "tests/Tessellaray/Image/TLImageControllerTest.h"
#include "tests/Tessellaray/Image/TLMediaDocumentTest.h"
#include "tests/Tessellaray/Image/TLImageDocumentTest.h"
#include "tests/Tessellaray/Image/TLImageSelectionTest.h"
#include "tests/Tessellaray/Image/TLImageClipViewTest.h"
#include "tests/Tessellaray/Image/TLImageViewTest.h"
#include "tests/Tessellaray/Image/TLImageControllerSelectionTest.h"
#include "tests/Tessellaray/Image/TLImageControllerFullScreenTest.h"
#include "tests/Tessellaray/Image/TLImagePrintViewTest.h"
#include "tests/Tessellaray/Image/TLImageDocumentThumbnailTest.h"
#include "tests/Tessellaray/Image/TLZoomSheetControllerTest.h"
#include "tests/Tessellaray/Image/TLImageToolbarTest.h"
#include "tests/Tessellaray/Image/TLImageViewInputTest.h"
#include "tests/Tessellaray/Image/TLImageSaveForWebSheetControllerTest.h"
#include "tests/Tessellaray/Image/TLBracketViewTest.h"
#include "tests/Tessellaray/Image/TLImageAdjustmentPanelControllerTest.h"
#include "tests/Tessellaray/Image/TLManagePresetsPanelControllerTest.h"
#include "tests/Tessellaray/Image/TLSavePresetPanelControllerTest.h"
#include "Platform/Application/Application.h"

// The application object: the Page menu and the Print command go through its main menu and
// window list.
int main(int argc, char **argv)
{
    // Nothing above the image library is linked: its services are stand-ins.
    tl::test::installCoreServiceDoubles();
    tl::test::installImageServiceDoubles();
    // The first template argument is the application type, and the rest are the test classes.
    // Adding a class takes two steps: including its header above and naming it here. With the
    // include alone the program still builds, but this call does not run the new tests. The
    // command line is passed on unchanged.
    return tl::test::runTests<platform::Application, TLImageFilterTest, TLImageTest, TLThumbnailTest, TLImageZoomTest, TLImageControllerTest, TLMediaDocumentTest, TLImageDocumentTest, TLImageSelectionTest, TLImageClipViewTest, TLImageViewTest, TLImageControllerSelectionTest, TLImageControllerFullScreenTest, TLImagePrintViewTest, TLImageDocumentThumbnailTest, TLZoomSheetControllerTest, TLImageToolbarTest, TLImageViewInputTest, TLImageSaveForWebSheetControllerTest, TLBracketViewTest, TLImageAdjustmentPanelControllerTest, TLManagePresetsPanelControllerTest, TLSavePresetPanelControllerTest>(argc, argv);
}
