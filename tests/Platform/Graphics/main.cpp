/*
 * Makes a test program of GraphicsContextTest alone through TL_TEST_MAIN.
 */
#include "tests/Platform/Graphics/GraphicsContextTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(GraphicsContextTest)
