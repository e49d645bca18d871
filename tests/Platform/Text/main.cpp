#include "tests/Platform/Text/MacTextEncodingTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MacTextEncodingTest)
