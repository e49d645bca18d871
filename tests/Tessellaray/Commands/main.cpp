#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Commands/TLOpenTypesOperationTest.h"
#include "tests/Tessellaray/Commands/TLOpenTypesSheetControllerTest.h"
#include "tests/Tessellaray/Commands/TLExternalViewerControllerTest.h"

TL_TEST_MAIN(TLOpenTypesOperationTest, TLOpenTypesSheetControllerTest, TLExternalViewerControllerTest)
