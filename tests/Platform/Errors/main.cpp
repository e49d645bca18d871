/*
 * Builds the program for ErrorTest; the macro supplies its entry point.
 */
#include "tests/Platform/Errors/ErrorTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ErrorTest)
