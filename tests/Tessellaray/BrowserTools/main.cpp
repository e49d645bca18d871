/*
 * Builds one test program out of the panel, sheet, print and snapshot tests. It installs the
 * services first and then hands the application type and the test classes to runTests, whose
 * result is the exit code. The tests share one process, so panels, preferences and services that
 * one class touches are still there for the next.
 */
#include "Platform/Application/Application.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/BrowserTools/TLSharedPanels.h"
#include "Tessellaray/Source/Commands/TLCommandsServices.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Movie/TLMovieServices.h"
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
#include "tests/Tessellaray/BrowserTools/TLSharedPanelsTest.h"
#include "tests/Tessellaray/BrowserTools/TLSnapshotTest.h"

int main(int argc, char **argv)
{
    // The real services, except that the shortcuts and speech stay off the menus.
    tl::test::installCoreServiceDoubles(false);
    // Being static, these objects outlive the test run, so the pointers given to install() stay
    // valid throughout. The doubles went in before them; installed afterwards, they could take the
    // place of a real service.
    static TLCommandsServices commands;
    static TLMetadataServices metadata;
    static TLMovieServices movies;
    TLService<TLExternalViewersService>::install(&commands);
    TLService<TLDocumentPropertiesService>::install(&metadata);
    TLService<TLMoviePlaybackService>::install(&movies);
    // Never deleted, as in the program: it would delete its accessory view after the application.
    static auto *const browsers = new TLBrowserToolsServices;
    // One object serves browsing, searching and snapshots, so all three lookups reach the same
    // instance.
    TLService<TLBrowserService>::install(browsers);
    TLService<TLSearchService>::install(browsers);
    TLService<TLSnapshotService>::install(browsers);
    static TLSharedPanels panels;
    TLService<TLPanelService>::install(&panels);
    // The classes before the last one must not show the preferences or keyboard shortcuts panel,
    // since TLSharedPanelsTest starts by checking that neither exists. A new class therefore goes
    // ahead of it.
    return tl::test::runTests<platform::Application, TLBrowseFoldersPanelControllerTest,
                              TLBrowseFoldersViewControllerTest, TLCriteriaViewTest, TLFindPanelControllerTest,
                              TLSnapshotTest, TLBrowserItemInfoSheetControllerTest, TLKeywordsPanelControllerTest,
                              TLReplaceFilesPanelControllerTest, TLBrowserContactSheetControllerTest,
                              TLBrowserPrintViewTest, TLOlderCatalogOpeningTest,
                              // Last: the panels it makes stay for the program's life.
                              TLSharedPanelsTest>(argc, argv);
}
