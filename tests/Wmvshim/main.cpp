/*
 * Hands the playlist test class to TL_TEST_MAIN.
 */
#include "tests/Support/TestMain.h"
#include "tests/Wmvshim/TLAsxPlaylistTest.h"

TL_TEST_MAIN(TLAsxPlaylistTest)
