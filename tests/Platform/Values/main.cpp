/*
 * Builds the entry point of one test program by handing six test classes to a single macro. A
 * class named in that list needs its header included here as well.
 */
#include "tests/Platform/Values/BinaryPropertyListReaderTest.h"
#include "tests/Platform/Values/BinaryPropertyListWriterTest.h"
#include "tests/Platform/Values/OpenStepPropertyListReaderTest.h"
#include "tests/Platform/Values/PropertyListTest.h"
#include "tests/Platform/Values/XmlPropertyListReaderTest.h"
#include "tests/Platform/Values/XmlPropertyListWriterTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(PropertyListTest, BinaryPropertyListReaderTest, BinaryPropertyListWriterTest,
             XmlPropertyListReaderTest, XmlPropertyListWriterTest, OpenStepPropertyListReaderTest)
