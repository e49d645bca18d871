#pragma once

#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QVariantList>

// A declaration is enough here, as the header uses the widget by pointer alone.
class QWidget;

// Sources that answer what their fields hold, for the providers' tests.
namespace tl::test {

struct FakeImageWindow : TLImageMetadataSource
{
    // Not owned and null unless set; the document has to live for as long as the fake is asked for
    // it.
    const platform::Document *doc = nullptr;
    QVariantList rows;
    platform::Size content{640, 480};
    // Equal to the content size by default, so a test of a scaled picture has to change one of the
    // two.
    platform::Size current{640, 480};
    qint32 customRendered = 0;
    bool alpha = false;

    const platform::Document *document() const override { return doc; }
    QVariantList documentProperties() const override { return rows; }
    platform::Size contentSize() const override { return content; }
    platform::Size currentSize() const override { return current; }
    qint32 customRenderedType() const override { return customRendered; }
    bool hasAlpha() const override { return alpha; }
};

// By default a window with a movie that has video, shown at half its content size: 960 by 540 out
// of 1920 by 1080.
struct FakeMovieWindow : TLMovieMetadataSource
{
    const platform::Document *doc = nullptr;
    QVariantList rows;
    platform::Size content{1920, 1080};
    platform::Size current{960, 540};
    // Independent of the other fields: clearing it leaves the video flag, duration and frame rate
    // answering as before, so a test for an empty window has to reset those as well.
    bool movie = true;
    bool video = true;
    platform::MediaTime length{39000, 600, 1};
    double rate = 29.97;
    qint32 frame = 20;

    const platform::Document *document() const override { return doc; }
    QVariantList documentProperties() const override { return rows; }
    platform::Size contentSize() const override { return content; }
    platform::Size currentSize() const override { return current; }
    bool hasMovie() const override { return movie; }
    bool hasVideo() const override { return video; }
    platform::MediaTime duration() const override { return length; }
    double frameRate() const override { return rate; }
    qint32 frameLength() const override { return frame; }
};

// A default item is empty: its dates are invalid, its texts and metadata empty and its size zero,
// which suits tests of missing values.
struct FakeBrowserItem : TLBrowserItemMetadataSource
{
    QDateTime created;
    QDateTime modified;
    // Ready-made text, not a size type; pictureItem() sets it to "{16, 12}".
    QString size;
    bool turned = false;
    QString parentPath;
    QString parent;
    quint64 bytes = 0;
    QString fileName;
    QString typeIdentifier;
    QString group;
    QVariantMap stored;
    QString itemNotes;
    QStringList keywords;

    QDateTime creationDate() const override { return created; }
    QDateTime modificationDate() const override { return modified; }
    QString dimensions() const override { return size; }
    bool sideways() const override { return turned; }
    QString parentPathForDisplay() const override { return parentPath; }
    QString parentFolder() const override { return parent; }
    quint64 fileSize() const override { return bytes; }
    QString name() const override { return fileName; }
    QString type() const override { return typeIdentifier; }
    QString supertype() const override { return group; }
    QVariantMap metadata() const override { return stored; }
    QString notes() const override { return itemNotes; }
    QStringList arrangedKeywords() const override { return keywords; }
};

// The browser's answers do not follow from its selection, so the count and the keywords must be
// set along with the selected items.
struct FakeBrowser : TLBrowserMetadataSource
{
    const platform::Document *doc = nullptr;
    qint64 items = 0;
    // Borrowed pointers: the items must outlive the fake's use, so the result of pictureItem() has
    // to be kept in a variable before its address goes in here.
    QList<const TLBrowserItemMetadataSource *> selection;
    // Returned as the selection's keywords; it is not gathered from the keywords of the selected
    // items.
    QStringList allKeywords;
    QStringList volumeNames;

    const platform::Document *document() const override { return doc; }
    qint64 itemCount() const override { return items; }
    QList<const TLBrowserItemMetadataSource *> selectedItems() const override { return selection; }
    QStringList selectionKeywords() const override { return allKeywords; }
    QStringList volumes() const override { return volumeNames; }
};

// A picture item of a browser with the camera JPEG's metadata, and a movie item with the
// movie metadata.
FakeBrowserItem pictureItem();
// Sets the name, type, group and metadata, leaving dates, dimensions, folder and file size at
// their empty defaults, unlike pictureItem().
FakeBrowserItem movieItem();

// The providers of an image window that shows the camera JPEG: "File", "Camera", "Location"
// and "Textual".
TLMetadataProviders pictureWindowProviders();
// The texts of the labels (badges and fields) under the widget that would show with it.
QStringList shownTexts(const QWidget *root);

} // namespace tl::test
