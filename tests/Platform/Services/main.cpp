/*
 * Hands the frame and connection test classes to one test program.
 */
#include "tests/Platform/Services/ServiceConnectionTest.h"
#include "tests/Platform/Services/ServiceFrameTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ServiceFrameTest, ServiceConnectionTest)
