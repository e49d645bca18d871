/*
 * The macro supplies the program's entry point for the export tests.
 */
#include "tests/Reelpress/TLMovieExportTaskTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(TLMovieExportTaskTest)
