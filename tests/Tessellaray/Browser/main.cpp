#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Browser/TLBrowserDocumentTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemStatusUpdaterTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemTest.h"
#include "tests/Tessellaray/Browser/TLBrowserThumbnailPipelineTest.h"
#include "tests/Tessellaray/Browser/TLItemStatusOperationTest.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLBrowserItemTest, TLBrowserDocumentTest,
                              TLBrowserThumbnailPipelineTest, TLItemStatusOperationTest,
                              TLBrowserItemStatusUpdaterTest>(argc, argv);
}
