#include "tests/Support/TestMain.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Core/TLApplicationTest.h"
#include "tests/Tessellaray/Core/TLDocumentControllerTest.h"
#include "tests/Tessellaray/Core/TLMenuTest.h"
#include "tests/Tessellaray/Core/TLWindowMenuDelegateTest.h"
#include "tests/Tessellaray/Core/TLWindowTest.h"
#include "tests/Tessellaray/Core/TLDataTest.h"
#include "tests/Tessellaray/Core/TLEncryptedDataTransformerTest.h"
#include "tests/Tessellaray/Core/TLEncryptedObjectTransformerTest.h"
#include "tests/Tessellaray/Core/TLErrorTest.h"
#include "tests/Tessellaray/Core/TLPreferencesTest.h"
#include "tests/Tessellaray/Core/TLSecurityTest.h"
#include "tests/Tessellaray/Core/TLSerializerTest.h"
#include "tests/Tessellaray/Core/TLTransformTest.h"
#include "tests/Tessellaray/Core/TLWindowStateTest.h"
#include "tests/Tessellaray/Core/TLColorTransformerTest.h"
#include "tests/Tessellaray/Core/TLNumberValueTest.h"
#include "tests/Tessellaray/Core/TLPlaybackRatesTest.h"
#include "tests/Tessellaray/Core/TLValidatingFormatterTest.h"
#include "tests/Tessellaray/Core/TLValueTransformersTest.h"
#include "tests/Tessellaray/Core/TLMetadataTest.h"
#include "tests/Tessellaray/Core/TLOpenTypesTest.h"
#include "tests/Tessellaray/Core/TLRatingTest.h"
#include "tests/Tessellaray/Core/TLTagCollectionTest.h"
#include "tests/Tessellaray/Core/TLPasswordPanelControllerTest.h"

// The application object itself: the window and menu tests need its main menu and window list.
int main(int argc, char **argv)
{
    return tl::test::runTests<TLApplication, TLMenuTest, TLWindowMenuDelegateTest, TLDocumentControllerTest,
                              TLWindowTest, TLApplicationTest, TLDataTest, TLErrorTest, TLPreferencesTest,
                              TLColorTransformerTest, TLNumberValueTest, TLPlaybackRatesTest,
                              TLValidatingFormatterTest, TLValueTransformersTest,
                              TLSecurityTest, TLEncryptedDataTransformerTest, TLEncryptedObjectTransformerTest,
                              TLSerializerTest, TLTransformTest, TLWindowStateTest,
                              TLMetadataTest, TLRatingTest, TLTagCollectionTest, TLOpenTypesTest,
                              TLPasswordPanelControllerTest>(argc, argv);
}
