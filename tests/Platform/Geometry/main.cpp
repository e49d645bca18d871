/*
 * Puts the three geometry test classes into one test program through TL_TEST_MAIN.
 */
#include "tests/Platform/Geometry/AffineTransformTest.h"
#include "tests/Platform/Geometry/GeometryStringsTest.h"
#include "tests/Platform/Geometry/GeometryValuesTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(AffineTransformTest, GeometryStringsTest, GeometryValuesTest)
