/*
 * Hands the four test classes to TL_TEST_MAIN, so that one program covers selection, view, popover
 * and stack layout.
 */
#include "tests/Platform/CollectionView/CollectionViewSelectionTest.h"
#include "tests/Platform/CollectionView/CollectionViewTest.h"
#include "tests/Platform/CollectionView/PopoverTest.h"
#include "tests/Platform/CollectionView/StackLayoutTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(CollectionViewSelectionTest, CollectionViewTest, PopoverTest, StackLayoutTest)
