/*
 * Hands both bookmark test classes to TL_TEST_MAIN as one program.
 */
#include "tests/Platform/Bookmarks/AliasRecordTest.h"
#include "tests/Platform/Bookmarks/FileBookmarkTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(FileBookmarkTest, AliasRecordTest)
