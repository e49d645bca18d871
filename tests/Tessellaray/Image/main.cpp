#include "tests/Support/TestMain.h"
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

TL_TEST_MAIN(TLImageFilterTest, TLImageTest, TLThumbnailTest, TLImageZoomTest, TLImageControllerTest, TLMediaDocumentTest, TLImageDocumentTest, TLImageSelectionTest, TLImageClipViewTest, TLImageViewTest)
