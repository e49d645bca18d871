/*
 * Hands the report and application test classes to TL_TEST_MAIN.
 */
#include "tests/Support/TestMain.h"
#include "tests/TessellarayCrashReporter/TLCRApplicationTest.h"
#include "tests/TessellarayCrashReporter/TLCrashReportTest.h"

TL_TEST_MAIN(TLCrashReportTest, TLCRApplicationTest)
