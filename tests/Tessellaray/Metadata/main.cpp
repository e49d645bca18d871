#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Metadata/TLThumbnailCollectionViewTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailImageItemTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailViewSettingsTest.h"

// The application object registers the factory preferences the grids read.
int main(int argc, char **argv)
{
    return tl::test::runTests<TLApplication,
                              TLThumbnailViewSettingsTest, TLThumbnailCollectionViewTest, TLThumbnailImageItemTest
                              >(argc, argv);
}
