/*
 * Hands five test classes to one runner and returns its result as the exit code. The platform
 * application is passed as the type to run under, because the restoration case fails when
 * Application::shared() gives null.
 */
#include "Platform/Application/Application.h"
#include "tests/Platform/Documents/DocumentControllerTest.h"
#include "tests/Platform/Documents/DocumentTest.h"
#include "tests/Platform/Documents/SavePanelTest.h"
#include "tests/Platform/Documents/UndoManagerTest.h"
#include "tests/Platform/Documents/WindowControllerTest.h"
#include "tests/Support/TestMain.h"

// Under the platform's application: window restoration goes through it.
int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, UndoManagerTest, DocumentTest, DocumentControllerTest,
                              SavePanelTest, WindowControllerTest>(argc, argv);
}
