#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Commands/TLOpenTypesOperationTest.h"
#include "tests/Tessellaray/Commands/TLOpenTypesSheetControllerTest.h"

TL_TEST_MAIN(TLOpenTypesOperationTest, TLOpenTypesSheetControllerTest)
