/*
 * Makes a test program of IndexSetTest by way of TL_TEST_MAIN.
 */
#include "tests/Platform/Collections/IndexSetTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(IndexSetTest)
