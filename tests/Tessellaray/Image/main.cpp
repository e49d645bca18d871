#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Image/TLImageFilterTest.h"
#include "tests/Tessellaray/Image/TLImageTest.h"
#include "tests/Tessellaray/Image/TLThumbnailTest.h"

TL_TEST_MAIN(TLImageFilterTest, TLImageTest, TLThumbnailTest)
