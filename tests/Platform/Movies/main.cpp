#include "tests/Platform/Movies/MovieAssetTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MovieAssetTest)
