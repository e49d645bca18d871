#include "Tessellaray/Source/Core/TLApplication.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageServiceDoubles.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Metadata/MutatedMetadataTest.h"
#include "tests/Tessellaray/Metadata/TLFolderPopoverTest.h"
#include "tests/Tessellaray/Metadata/TLInfoPopoverViewControllerTest.h"
#include "tests/Tessellaray/Metadata/TLCompactPropertiesTest.h"
#include "tests/Tessellaray/Metadata/TLDocumentPropertiesTest.h"
#include "tests/Tessellaray/Metadata/TLMetadataProvidersTest.h"
#include "tests/Tessellaray/Metadata/TLMetadataSummariesTest.h"
#include "tests/Tessellaray/Metadata/TLMetadataViewControllerTest.h"
#include "tests/Tessellaray/Metadata/TLPropertyDictionaryTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailClientControllerTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailCollectionViewTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailImageItemTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailMetadataItemTest.h"
#include "tests/Tessellaray/Metadata/TLThumbnailViewSettingsTest.h"

// The application object registers the factory preferences (the map search address, the grids' display mode).
int main(int argc, char **argv)
{
    // The metadata views provide the document properties; the rest are stand-ins.
    tl::test::installCoreServiceDoubles();
    tl::test::installImageServiceDoubles(false);
    static TLMetadataServices metadata;
    TLService<TLDocumentPropertiesService>::install(&metadata);
    return tl::test::runTests<TLApplication,
                              // The metadata model.
                              TLPropertyDictionaryTest, TLCompactPropertiesTest, TLDocumentPropertiesTest,
                              TLMetadataSummariesTest, TLMetadataProvidersTest, MutatedMetadataTest,
                              // The thumbnail client.
                              TLThumbnailClientControllerTest,
                              // Thumbnail grids.
                              TLThumbnailViewSettingsTest, TLThumbnailCollectionViewTest, TLThumbnailImageItemTest,
                              // The folder popover.
                              TLFolderPopoverTest,
                              // The metadata views, the info popover and the metadata rows of grid cells.
                              TLMetadataViewControllerTest, TLInfoPopoverViewControllerTest,
                              TLThumbnailMetadataItemTest>(argc, argv);
}
