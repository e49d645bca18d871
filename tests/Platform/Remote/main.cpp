/*
 * Builds the test program that runs the RemoteControl tests.
 */
#include "tests/Platform/Remote/RemoteControlTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(RemoteControlTest)
