/*
 * Builds ready-filled fake sources from the shared metadata fixtures and reads back the label
 * texts a widget would show. Fields a builder does not set keep the defaults of the fake's
 * declaration.
 */
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"

#include "Tessellaray/Source/Image/TLMediaDocument.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QLabel>
#include <QUrl>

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
    // The name has two dots, so splitting at the first gives another result than splitting at the
    // last.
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

TLMetadataProviders pictureWindowProviders()
{
    // Declared before the fake window, which keeps a plain pointer to it. Both are locals and end
    // when this function returns its providers.
    TLMediaDocument document;
    document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/photos/2015/tower.jpg")));
    document.setFileType(QStringLiteral("public.jpeg"));
    FakeImageWindow picture;
    picture.doc = &document;
    picture.rows = TLDocumentProperties::documentPropertiesFromMetadata(cameraJpegProperties());
    return TLMetadataProviderSets::forImageWindow(picture);
}

QStringList shownTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        // isVisibleTo() answers as if the root were shown, so the root need not be on screen. A
        // label that is hidden itself, or lies in a hidden widget below the root, is left out.
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace tl::test
