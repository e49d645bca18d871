/*
 * Gathers the shared test classes into one test program through TL_TEST_MAIN. A new test class
 * needs both its header among the includes and its name in the macro's list.
 */
#include "tests/Shared/TLGeometryTest.h"
#include "tests/Shared/TLColorSpaceTest.h"
#include "tests/Shared/TLDrawingTest.h"
#include "tests/Shared/TLImageIOLabelsTest.h"
#include "tests/Shared/TLShadowTest.h"
#include "tests/Shared/TLSystemInfoTest.h"
#include "tests/Shared/TLArrayTest.h"
#include "tests/Shared/TLDateTest.h"
#include "tests/Shared/TLDictionaryTest.h"
#include "tests/Shared/TLMutableArrayTest.h"
#include "tests/Shared/TLStringTest.h"
#include "tests/Shared/TLStringFilesTest.h"
#include "tests/Shared/TLBookmarkTest.h"
#include "tests/Shared/TLURLTest.h"
#include "tests/Shared/TLScreenTest.h"
#include "tests/Shared/TLImageExtensionsTest.h"
#include "tests/Shared/TLMovieTest.h"
#include "tests/Support/TestMain.h"

// TLSystemInfoTest::gpuNameIsKeptOnceFound() expects that no graphics card name was found earlier
// in its process, so mind it when moving or adding tests that call GPUName().
TL_TEST_MAIN(TLSystemInfoTest, TLGeometryTest, TLColorSpaceTest, TLDrawingTest, TLShadowTest, TLImageIOLabelsTest,
             TLStringTest, TLArrayTest, TLMutableArrayTest, TLDictionaryTest, TLDateTest,
             TLStringFilesTest, TLBookmarkTest, TLURLTest, TLScreenTest, TLImageExtensionsTest, TLMovieTest)
