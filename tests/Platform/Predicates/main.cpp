/*
 * Builds one test program from the predicate, sorting and array controller test classes.
 */
#include "tests/Platform/Predicates/ArrayControllerTest.h"
#include "tests/Platform/Predicates/PredicateTest.h"
#include "tests/Platform/Predicates/SortingTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(PredicateTest, SortingTest, ArrayControllerTest)
