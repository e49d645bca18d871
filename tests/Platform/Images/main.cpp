/*
 * Runs the image tests as one program, handing nine test classes to TL_TEST_MAIN.
 */
#include "tests/Platform/Images/AnimatedGIFDestinationTest.h"
#include "tests/Platform/Images/HostileImageTest.h"
#include "tests/Platform/Images/ImageDestinationTest.h"
#include "tests/Platform/Images/ImageRegionReaderTest.h"
#include "tests/Platform/Images/ImageSourceTest.h"
#include "tests/Platform/Images/PixelRectTest.h"
#include "tests/Platform/Images/MetadataSpliceTest.h"
#include "tests/Platform/Images/PngMetadataExcerptTest.h"
#include "tests/Platform/Images/FilterRendererTest.h"
#include "tests/Support/TestMain.h"

// A new test class needs its header included above and its name in this list.
TL_TEST_MAIN(PixelRectTest, ImageSourceTest, ImageRegionReaderTest, ImageDestinationTest, AnimatedGIFDestinationTest, HostileImageTest, FilterRendererTest, PngMetadataExcerptTest, MetadataSpliceTest)
