/*
 * Hands both test classes to TL_TEST_MAIN, which supplies the program's entry point.
 */
#include "tests/Platform/Secrets/MemorySecretStoreTest.h"
#include "tests/Platform/Secrets/SecretStoreTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(MemorySecretStoreTest, SecretStoreTest)
