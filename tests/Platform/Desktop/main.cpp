/*
 * Hands the three desktop test classes to TL_TEST_MAIN, to run in one program.
 */
#include "tests/Platform/Desktop/FileManagerTest.h"
#include "tests/Platform/Desktop/LogindInhibitorTest.h"
#include "tests/Platform/Desktop/ScreenSaverInhibitorTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(LogindInhibitorTest, FileManagerTest, ScreenSaverInhibitorTest)
