#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Browser/TLBrowserDocumentTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemDrawingTest.h"
#include "tests/Tessellaray/Browser/TLBrowserItemTest.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLBrowserItemTest, TLBrowserItemDrawingTest, TLBrowserDocumentTest>(argc, argv);
}
