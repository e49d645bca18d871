#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Core/TLDataTest.h"

TL_TEST_MAIN(TLDataTest)
