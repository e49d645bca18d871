/*
 * Hands both keyed archiving test classes to TL_TEST_MAIN as one program.
 */
#include "tests/Platform/Archiving/KeyedArchiverTest.h"
#include "tests/Platform/Archiving/KeyedUnarchiverTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(KeyedArchiverTest, KeyedUnarchiverTest)
