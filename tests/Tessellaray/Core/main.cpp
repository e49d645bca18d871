#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Core/TLApplicationTest.h"
#include "tests/Tessellaray/Core/TLDataTest.h"
#include "tests/Tessellaray/Core/TLErrorTest.h"
#include "tests/Tessellaray/Core/TLPreferencesTest.h"
#include "tests/Tessellaray/Core/TLColorTransformerTest.h"
#include "tests/Tessellaray/Core/TLNumberValueTest.h"
#include "tests/Tessellaray/Core/TLPlaybackRatesTest.h"
#include "tests/Tessellaray/Core/TLValidatingFormatterTest.h"
#include "tests/Tessellaray/Core/TLValueTransformersTest.h"

TL_TEST_MAIN(TLApplicationTest, TLDataTest, TLErrorTest, TLPreferencesTest,
             TLColorTransformerTest, TLNumberValueTest, TLPlaybackRatesTest,
             TLValidatingFormatterTest, TLValueTransformersTest)
