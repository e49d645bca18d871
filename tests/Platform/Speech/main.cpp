/*
 * Hands the recognizer's test class to a test program of its own.
 */
#include "tests/Platform/Speech/PocketSphinxRecognizerTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(PocketSphinxRecognizerTest)
