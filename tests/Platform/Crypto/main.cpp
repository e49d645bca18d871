/*
 * Hands CryptoTest to TL_TEST_MAIN as this program's single test class.
 */
#include "tests/Platform/Crypto/CryptoTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(CryptoTest)
