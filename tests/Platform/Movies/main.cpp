/*
 * Hands the four movie test classes to TL_TEST_MAIN, so one test program covers them.
 */
#include "tests/Platform/Movies/MovieAssetTest.h"
#include "tests/Platform/Movies/MovieFrameEncoderTest.h"
#include "tests/Platform/Movies/MovieFrameReaderTest.h"
#include "tests/Platform/Movies/MoviePlayerTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MovieAssetTest, MovieFrameEncoderTest, MovieFrameReaderTest, MoviePlayerTest)
