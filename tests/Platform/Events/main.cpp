/*
 * Hands the three event test classes to TL_TEST_MAIN for one test program.
 */
#include "tests/Platform/Events/EventMonitorTest.h"
#include "tests/Platform/Events/IdleTimerTest.h"
#include "tests/Platform/Events/ScrollSwipeTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(EventMonitorTest, IdleTimerTest, ScrollSwipeTest)
