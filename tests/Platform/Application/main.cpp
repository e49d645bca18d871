/*
 * Hands the platform's application type and the three test classes to the shared test runner,
 * whose result becomes the exit code of the program.
 */
#include "Platform/Application/Application.h"
#include "tests/Platform/Application/ApplicationTerminationTest.h"
#include "tests/Platform/Application/DeferredLibraryTest.h"
#include "tests/Platform/Application/SingleInstanceTest.h"
#include "tests/Support/TestMain.h"

// Under the platform's application: quitting goes through it.
int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, SingleInstanceTest, ApplicationTerminationTest, DeferredLibraryTest>(argc, argv);
}
