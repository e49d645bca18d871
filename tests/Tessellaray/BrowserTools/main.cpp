#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersPanelControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersViewControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLBrowserContactSheetControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLBrowserPrintViewTest.h"
#include "tests/Tessellaray/BrowserTools/TLBrowserItemInfoSheetControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLKeywordsPanelControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLOlderCatalogOpeningTest.h"
#include "tests/Tessellaray/BrowserTools/TLReplaceFilesPanelControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLCriteriaViewTest.h"
#include "tests/Tessellaray/BrowserTools/TLFindPanelControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLSnapshotTest.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLBrowseFoldersPanelControllerTest,
                              TLBrowseFoldersViewControllerTest, TLCriteriaViewTest, TLFindPanelControllerTest,
                              TLSnapshotTest, TLBrowserItemInfoSheetControllerTest, TLKeywordsPanelControllerTest,
                              TLReplaceFilesPanelControllerTest, TLBrowserContactSheetControllerTest,
                              TLBrowserPrintViewTest, TLOlderCatalogOpeningTest>(argc, argv);
}
