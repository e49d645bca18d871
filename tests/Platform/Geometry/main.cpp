#include "tests/Platform/Geometry/GeometryStringsTest.h"
#include "tests/Platform/Geometry/GeometryValuesTest.h"
#include "tests/Support/TestMain.h"

TL_TEST_MAIN(GeometryStringsTest, GeometryValuesTest)
