/*
 * Builds the test program that runs the ChildReportsTest slots.
 */
#include "tests/LeakCheck/ChildReportsTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ChildReportsTest)
