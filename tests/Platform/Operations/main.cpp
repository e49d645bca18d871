/*
 * Names the test classes for queued and delayed work that make up one program.
 */
#include "tests/Platform/Operations/DelayedPerformTest.h"
#include "tests/Platform/Operations/OperationQueueTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(OperationQueueTest, DelayedPerformTest)
