/*
 * Builds the test program that runs the video frame task tests.
 */
#include "tests/Stillpress/TLVideoFrameTaskTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(TLVideoFrameTaskTest)
