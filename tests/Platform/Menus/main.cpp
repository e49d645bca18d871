/*
 * Runs MenuBuilderTest under platform::Application, whose shared instance the validation test
 * uses.
 */
#include "Platform/Application/Application.h"
#include "tests/Platform/Menus/MenuBuilderTest.h"
#include "tests/Support/TestMain.h"

int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, MenuBuilderTest>(argc, argv);
}
