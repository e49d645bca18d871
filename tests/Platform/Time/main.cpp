/*
 * Makes one program of both time test classes.
 */
#include "tests/Platform/Time/DeadlineTimerTest.h"
#include "tests/Platform/Time/MediaTimeTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MediaTimeTest, DeadlineTimerTest)
