#include "tests/Tessellaray/Image/TLImageDocumentThumbnailTest.h"

#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QScopeGuard>
#include <QTest>

#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// Says that one window is the slideshow's.
class SlideshowCollaborators : public tl::test::SlideshowRecorder
{
public:
    explicit SlideshowCollaborators(platform::Window *shown) { window = shown; }

private:
    TLService<TLSlideshowService>::Replacement m_installed{this};
};

// The document's opening ends at the next turn of the event loop when its window is not on
// screen; its thumbnail is made then, and at once on every later request.
bool opened(const ImageWindow &shown)
{
    return QTest::qWaitFor([&] { return !shown.document->isThumbnailPending(); });
}

} // namespace

void TLImageDocumentThumbnailTest::fitsTheThumbnailSquare_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<Size>("picture");
    QTest::addColumn<Size>("thumbnail");
    QTest::newRow("shrunk") << 256 << Size{400, 300} << Size{256, 192};
    // Small pictures are scaled up as well.
    QTest::newRow("grown") << 256 << Size{100, 50} << Size{256, 128};
    // A size of 0 or less is the factory size, never the picture's own.
    const double factory = TLApplication::loadFactoryDefaults().value(ThumbnailSize).toDouble();
    QTest::newRow("size 0") << 0 << Size{2000, 1500} << Size{factory, factory * 0.75};
    QTest::newRow("size -1") << -1 << Size{150, 2000} << Size{std::round(factory * 0.075), factory};
}

void TLImageDocumentThumbnailTest::fitsTheThumbnailSquare()
{
    QFETCH(int, side);
    QFETCH(Size, picture);
    QFETCH(Size, thumbnail);
    TLPreferences::setInt(side, ThumbnailSize);
    const auto restore = qScopeGuard([] { TLPreferences::restoreDefaultValueForKey(ThumbnailSize); });
    ImageWindow shown(::picture(m_folder, int(picture.width), int(picture.height)), QStringLiteral("public.png"));
    QVERIFY(opened(shown));
    QVERIFY(shown.document->thumbnail()->hasImage());
    QCOMPARE(shown.document->thumbnail()->size(), thumbnail);
}

void TLImageDocumentThumbnailTest::cropRendersAgainTurningDoesNot()
{
    TLPreferences::setInt(256, ThumbnailSize);
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    QVERIFY(opened(shown));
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
    QVERIFY(opened(trashed));
    QVERIFY(!trashed.document->thumbnail()->hasImage());

    ImageWindow shown(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    shown.document->setThumbnail(nullptr);
    SlideshowCollaborators slideshow(shown.window());
    shown.document->updateThumbnail();
    QVERIFY(opened(shown));
    QVERIFY(!shown.document->thumbnail()->hasImage());
}

void TLImageDocumentThumbnailTest::madeOnceAfterTheFirstPaint()
{
    TLPreferences::setInt(128, ThumbnailSize);
    const auto restore = qScopeGuard([] { TLPreferences::restoreDefaultValueForKey(ThumbnailSize); });
    // As a file opens: the document reads its picture, gets its window, and the window shows.
    ImageWindow shown(picture(m_folder, 1600, 1200), QStringLiteral("public.png"));
    QObject *thumbnail = shown.document->thumbnail();
    int made = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLThumbnailChanged, thumbnail, [&made](const platform::Notification &) { ++made; });
    const auto stopObserving = qScopeGuard([this] {
        platform::NotificationCenter::defaultCenter()->removeObserver(this, TLThumbnailChanged);
    });
    bool madeBeforePaint = false;
    QObject::connect(shown.controller->view(), &TLImageView::displayCompleted, thumbnail,
                     [&] { madeBeforePaint = madeBeforePaint || made > 0; });
    shown.window()->show();
    // Asked for again, as the window and the document controller do.
    shown.document->updateThumbnail();
    QVERIFY(QTest::qWaitFor([&] { return made > 0; }));
    QTest::qWait(50);
    QCOMPARE(made, 1);
    QVERIFY(!madeBeforePaint);
    QCOMPARE(shown.document->thumbnail()->size(), (Size{128, 96}));
}

void TLImageDocumentThumbnailTest::largePicturesAreReducedOffTheMainThread()
{
    TLPreferences::setInt(128, ThumbnailSize);
    // Every picture counts as large here.
    const qint64 prompt = TLImage::promptDecodePixels();
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] {
        TLImage::setPromptDecodePixels(prompt);
        TLPreferences::restoreDefaultValueForKey(ThumbnailSize);
    });
    ImageWindow shown(picture(m_folder, 1600, 1200), QStringLiteral("public.png"));
    QVERIFY(opened(shown));
    QVERIFY(QTest::qWaitFor([&] { return !shown.document->isThumbnailDecoding(); }));
    QVERIFY(shown.document->thumbnail()->hasImage());
    const QByteArray whole = shown.document->thumbnail()->sourceData();

    // A crop asks for a thumbnail of a larger part: the request returns before any decode,
    // which runs on the decode queue; the thumbnail follows from it.
    shown.document->setCropRect(Rect(0, 0, 800, 600));
    QVERIFY(shown.document->isThumbnailDecoding());
    QCOMPARE(shown.document->thumbnail()->sourceData(), whole);
    QVERIFY(QTest::qWaitFor([&] { return !shown.document->isThumbnailDecoding(); }));
    QVERIFY(shown.document->thumbnail()->sourceData() != whole);
    QCOMPARE(shown.document->thumbnail()->size(), (Size{128, 96}));
}

void TLImageDocumentThumbnailTest::slideshowGetsTheCroppedPicture()
{
    ImageWindow shown(picture(m_folder, 40, 30), QStringLiteral("public.png"));
    QVERIFY(shown.document->shouldDisplayInSlideshow());
    shown.document->setCropRect(Rect(0, 0, 20, 10));
    const platform::Bitmap bitmap = shown.document->copyImageForSlideshow();
    QCOMPARE(bitmap.toImage().size(), QSize(20, 10));
}
