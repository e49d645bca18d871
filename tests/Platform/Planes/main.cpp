/*
 * Hands PlaneTest to the macro that supplies the test program's entry point.
 */
#include "tests/Platform/Planes/PlaneTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(PlaneTest)
