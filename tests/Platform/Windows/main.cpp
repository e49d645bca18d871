/*
 * Hands the three window test classes, with platform::Application as application type, to one
 * runner whose result becomes the exit code.
 */
#include "Platform/Application/Application.h"
#include "tests/Platform/Windows/WindowPlacementTest.h"
#include "tests/Platform/Windows/WindowFrameTest.h"
#include "tests/Platform/Windows/WindowManagerCloseTest.h"
#include "tests/Support/TestMain.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, WindowFrameTest, WindowPlacementTest, WindowManagerCloseTest>(argc, argv);
}
