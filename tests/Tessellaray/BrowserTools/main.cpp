#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersPanelControllerTest.h"
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersViewControllerTest.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLBrowseFoldersPanelControllerTest,
                              TLBrowseFoldersViewControllerTest>(argc, argv);
}
