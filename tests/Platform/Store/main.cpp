/*
 * Makes the program that runs the object store tests.
 */
#include "tests/Platform/Store/ObjectStoreTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ObjectStoreTest)
