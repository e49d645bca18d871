#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerTest.h"

TL_TEST_MAIN(TLRecentItemsControllerTest)
