#include "tests/Shared/TLSystemInfoTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(TLSystemInfoTest)
