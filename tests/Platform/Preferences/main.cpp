/*
 * Builds the test program that runs the UserDefaults tests.
 */
#include "tests/Platform/Preferences/UserDefaultsTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(UserDefaultsTest)
