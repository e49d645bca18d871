/*
 * Builds the test program that runs the SecretServiceStore tests.
 */
#include "tests/Platform/Secrets/SecretServiceStoreTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(SecretServiceStoreTest)
