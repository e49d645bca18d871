/*
 * Runs ScreenTest with platform::Application as the application type.
 */
#include "Platform/Application/Application.h"
#include "tests/Platform/Screens/ScreenTest.h"
#include "tests/Support/TestMain.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, ScreenTest>(argc, argv);
}
