#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"

#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

namespace tl::test {

FakeBrowserItem pictureItem()
{
    FakeBrowserItem item;
    item.created = QDateTime(QDate(2015, 6, 1), QTime(12, 0));
    item.modified = QDateTime(QDate(2015, 6, 2), QTime(9, 30));
    item.size = QStringLiteral("{16, 12}");
    item.parentPath = QStringLiteral("/home/ann/Pictures");
    item.parent = QStringLiteral("Pictures");
    item.bytes = 1500000;
    item.fileName = QStringLiteral("tower.photo.jpg");
    item.typeIdentifier = QStringLiteral("public.jpeg");
    item.group = QStringLiteral("Image");
    item.stored = cameraJpegProperties();
    return item;
}

FakeBrowserItem movieItem()
{
    FakeBrowserItem item;
    item.fileName = QStringLiteral("clip.mpg");
    item.typeIdentifier = QStringLiteral("public.mpeg");
    item.group = QStringLiteral("Video");
    item.stored = movieMetadata();
    return item;
}

} // namespace tl::test
