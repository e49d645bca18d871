/*
 * Passes both test classes to TL_TEST_MAIN, forming one test program.
 */
#include "tests/Platform/Transformers/ByteCountFormatterTest.h"
#include "tests/Platform/Transformers/ValueTransformerTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(ValueTransformerTest, ByteCountFormatterTest)
