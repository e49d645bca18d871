/*
 * Hands ExtendedAttributesTest to TL_TEST_MAIN for a program of its own.
 */
#include "tests/Platform/ExtendedAttributes/ExtendedAttributesTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ExtendedAttributesTest)
