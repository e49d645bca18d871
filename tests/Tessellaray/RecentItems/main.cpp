#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/RecentItems/TLLegacyRecentItemTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerMenuTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerTest.h"
#include "tests/Tessellaray/RecentItems/TLRecentItemsPanelControllerTest.h"

TL_TEST_MAIN(TLRecentItemTest, TLRecentItemsControllerTest, TLLegacyRecentItemTest, TLRecentItemsControllerMenuTest,
            TLRecentItemsPanelControllerTest)
