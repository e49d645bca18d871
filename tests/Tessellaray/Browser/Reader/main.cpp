/*
 * Runs the three reader test classes through one runTests() call with platform::Application as the
 * application type, and returns its result as exit code.
 */
#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Browser/Reader/TLBrowserFileSummaryTest.h"
#include "tests/Tessellaray/Browser/Reader/TLDeserializerTest.h"
#include "tests/Tessellaray/Browser/Reader/TLLegacyPictureTest.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLDeserializerTest, TLBrowserFileSummaryTest, TLLegacyPictureTest>(argc, argv);
}
