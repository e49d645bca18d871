#include "tests/Platform/Application/SingleInstanceTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(SingleInstanceTest)
