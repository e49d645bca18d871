/*
 * Hands the three file test classes to TL_TEST_MAIN for one test program.
 */
#include "tests/Platform/Files/FolderWalkerTest.h"
#include "tests/Platform/Files/RegularFileTest.h"
#include "tests/Platform/Files/TrailingZerosTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(FolderWalkerTest, RegularFileTest, TrailingZerosTest)
