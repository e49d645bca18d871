/*
 * Hands ColorSpaceTest to TL_TEST_MAIN as this program's single test class.
 */
#include "tests/Platform/Color/ColorSpaceTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ColorSpaceTest)
