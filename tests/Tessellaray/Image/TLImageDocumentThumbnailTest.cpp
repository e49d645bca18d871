#include "tests/Tessellaray/Image/TLImageDocumentThumbnailTest.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLCollaborators.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QTest>

using platform::Rect;
using platform::Size;

namespace {

// Says that one window is the slideshow's.
class SlideshowCollaborators : public TLCollaborators
{
public:
    explicit SlideshowCollaborators(platform::Window *window) : m_window(window) { setShared(this); }
    ~SlideshowCollaborators() override { setShared(nullptr); }
    bool isSlideshowWindow(const platform::Window *window) const override { return window && window == m_window; }
    platform::Window *slideshowWindow() const override { return m_window; }

private:
    platform::Window *m_window;
};

} // namespace

void TLImageDocumentThumbnailTest::fitsTheThumbnailSquare_data()
{
    QTest::addColumn<Size>("picture");
    QTest::addColumn<Size>("thumbnail");
    QTest::newRow("shrunk") << Size{400, 300} << Size{256, 192};
    // Small pictures are scaled up as well.
    QTest::newRow("grown") << Size{100, 50} << Size{256, 128};
}

void TLImageDocumentThumbnailTest::fitsTheThumbnailSquare()
{
    QFETCH(Size, picture);
    QFETCH(Size, thumbnail);
    TLPreferences::setInt(256, ThumbnailSize);
    ImageWindow shown(::picture(m_folder, int(picture.width), int(picture.height)), QStringLiteral("public.png"));
    shown.document->updateThumbnail();
    QVERIFY(shown.document->thumbnail()->hasImage());
    QCOMPARE(shown.document->thumbnail()->size(), thumbnail);
}

void TLImageDocumentThumbnailTest::cropRendersAgainTurningDoesNot()
{
    TLPreferences::setInt(256, ThumbnailSize);
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    shown.document->updateThumbnail();
    const QByteArray whole = shown.document->thumbnail()->sourceData();

    // The window's turn is carried by the thumbnail, not rendered into its picture.
    shown.controller->setTransform(TLTransform::transformWithEmbeddedOrientation(6));
    QCOMPARE(shown.document->thumbnail()->sourceData(), whole);

    shown.document->setCropRect(Rect(0, 0, 100, 200));
    QVERIFY(shown.document->thumbnail()->sourceData() != whole);
    // 128 x 256 rendered, shown turned by the thumbnail.
    QCOMPARE(shown.document->thumbnail()->size(), (Size{256, 128}));
}

void TLImageDocumentThumbnailTest::noThumbnailOutsideTheRecentItems()
{
    ImageWindow trashed(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    trashed.document->setThumbnail(nullptr);
    trashed.document->setAddToOpenRecentList(false);
    trashed.document->setCropRect(Rect(0, 0, 20, 20));
    QVERIFY(!trashed.document->thumbnail()->hasImage());

    ImageWindow shown(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    shown.document->setThumbnail(nullptr);
    SlideshowCollaborators slideshow(shown.window());
    shown.document->updateThumbnail();
    QVERIFY(!shown.document->thumbnail()->hasImage());
}

void TLImageDocumentThumbnailTest::slideshowGetsTheCroppedPicture()
{
    ImageWindow shown(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    QVERIFY(shown.document->shouldDisplayInSlideshow());
    shown.document->setCropRect(Rect(0, 0, 20, 10));
    const platform::Bitmap bitmap = shown.document->copyImageForSlideshow();
    QCOMPARE(bitmap.toImage().size(), QSize(20, 10));
}
