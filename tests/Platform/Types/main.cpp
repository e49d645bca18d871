/*
 * Passes both test classes to TL_TEST_MAIN, forming one test program.
 */
#include "tests/Platform/Types/DesktopEntryTest.h"
#include "tests/Platform/Types/TypeRegistryTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(TypeRegistryTest, DesktopEntryTest)
