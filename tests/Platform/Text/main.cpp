/*
 * Makes one program of both text encoding test classes.
 */
#include "tests/Platform/Text/MacTextEncodingTest.h"
#include "tests/Platform/Text/TextEncodingSnifferTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MacTextEncodingTest, TextEncodingSnifferTest)
