/*
 * Makes one program of the thumbnail and cache tests.
 */
#include "tests/Pinwheel/TLRenderedFileCacheTest.h"
#include "tests/Pinwheel/TLThumbnailTaskTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(TLThumbnailTaskTest, TLRenderedFileCacheTest)
