#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Metadata/TLThumbnailClientControllerTest.h"

TL_TEST_MAIN(TLThumbnailClientControllerTest)
