/*
 * Tests a thumbnail that keeps its encoded source bytes and shows either the picture decoded from
 * them or, once turned, flipped or filtered, a rendering of its own. The tests follow that
 * rendering through its life: it is made on request, kept as data, and dropped with a notification
 * when a change makes it stale. Sample pictures have differently coloured quadrants, so their
 * corners reveal turns, flips and filters. ChangeCounter makes the notifications countable.
 */
#include "tests/Tessellaray/Image/TLThumbnailTest.h"

#include "Platform/Images/ImageSource.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Platform/Images/TestImages.h"

#include <QImage>
#include <QTest>

using platform::Size;
using namespace tl::test;

namespace {

const QString pngType = QStringLiteral("public.png");
const QString jpegType = QStringLiteral("public.jpeg");

// Counts the thumbnail's change notifications while it lives.
class ChangeCounter : public QObject
{
public:
    explicit ChangeCounter(TLThumbnail *thumbnail)
    {
        // The thumbnail is the sender to listen to; with null, changes from whichever thumbnail
        // posts them are counted.
        platform::NotificationCenter::defaultCenter()->addObserver(this, TLThumbnailChanged, thumbnail,
                                                                   [this](const platform::Notification &) { ++count; });
    }
    int count = 0;
};

TLImageFilter inverting()
{
    TLImageFilter filter;
    filter.setValue(true, QStringLiteral("CIColorInvert"), QStringLiteral("enabled"));
    return filter;
}

} // namespace

void TLThumbnailTest::sizeComesFromTheHeader_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<Size>("expected");
    QTest::newRow("JPEG") << encoded(quadrants(64, 48), jpegType) << false << Size{64, 48};
    QTest::newRow("PNG movie frame") << encoded(quadrants(64, 48), pngType) << false << Size{64, 48};
    // A quarter turn swaps the sides, so 64 by 48 is reported as 48 by 64.
    QTest::newRow("PNG, turned a quarter") << encoded(quadrants(64, 48), pngType) << true << Size{48, 64};
    // Data without a readable header gives a size of 0 by 0, the same as no data.
    QTest::newRow("not a picture") << QByteArray("no picture here") << false << Size{0, 0};
    QTest::newRow("empty") << QByteArray() << false << Size{0, 0};
}

void TLThumbnailTest::sizeComesFromTheHeader()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, sideways);
    QFETCH(Size, expected);
    TLThumbnail thumbnail(data);
    if (sideways)
        thumbnail.rotateRight();
    QCOMPARE(thumbnail.size(), expected);
    QCOMPARE(thumbnail.bounds().size, expected);
    // Asking for the size decodes nothing.
    QVERIFY(!thumbnail.filter());
}

void TLThumbnailTest::pictureOfTheSameDataIsDecodedOnce()
{
    // Grids remake cells all the time: thumbnails of equal data share one decoded picture.
    const QByteArray png = encoded(quadrants(40, 30), pngType);
    TLThumbnail first(png);
    // This constructor copies the bytes into a buffer of its own, so the sharing has to rest on
    // equal content and not on both thumbnails holding the same array.
    TLThumbnail second(QByteArray(png.constData(), png.size()));
    const QImage shown = first.NSImageRepresentation();
    QVERIFY(!shown.isNull());
    // Equal addresses mean the very same pixels, not merely the same picture; constBits is used
    // because bits would detach the image and give it another address.
    QCOMPARE(second.NSImageRepresentation().constBits(), shown.constBits());
    QCOMPARE(second.size(), (Size{40, 30}));
    // Other data is another picture; the shared one is never written through.
    TLThumbnail other(encoded(quadrants(30, 40), pngType));
    QImage otherShown = other.NSImageRepresentation();
    QVERIFY(otherShown.constBits() != shown.constBits());
    // QImage copies its pixels before the first write, so painting this one black leaves the
    // thumbnail's corner red.
    otherShown.fill(Qt::black);
    QCOMPARE(other.NSImageRepresentation().pixelColor(0, 0), QColor(Qt::red));
    // A turned thumbnail shows its rendering, not the shared picture.
    second.rotateRight();
    QCOMPARE(second.NSImageRepresentation().size(), QSize(30, 40));
}

void TLThumbnailTest::showsItsDataUntilTurnedOrFiltered()
{
    const QByteArray png = encoded(quadrants(40, 30), pngType);
    TLThumbnail thumbnail(png);
    QVERIFY(thumbnail.hasImage());
    // Untouched, what it shows is the PNG itself, losslessly.
    QImage shown = thumbnail.NSImageRepresentation();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    // Null means that no rendering has been made. One that was tried and failed leaves data that
    // is empty but not null.
    QVERIFY(thumbnail.prerenderedThumbnailData().isNull());

    thumbnail.rotateRight();
    const platform::Bitmap turned = thumbnail.copyCGImage();
    QCOMPARE(QSize(turned.width(), turned.height()), QSize(30, 40));
    {
        const QImage pixels = turned.toImage();
        // A quarter turn clockwise: the bottom-left blue comes to the top-left.
        QVERIFY(nearlyEqual(cornerColor(pixels, TopLeft), Qt::blue));
        QVERIFY(nearlyEqual(cornerColor(pixels, TopRight), Qt::red));
    }
    // The rendering is stored as JPEG although the source is PNG. JPEG is lossy, which is why
    // colours of renderings are compared with nearlyEqual and not exactly.
    QCOMPARE(platform::ImageSource::fromData(thumbnail.prerenderedThumbnailData()).type(), jpegType);

    // Undoes the turn, so the top-left corner is the red one again when the filter is checked.
    thumbnail.removeTransformations();
    const TLImageFilter filter = inverting();
    thumbnail.setFilter(&filter, 0.1f);
    QVERIFY(thumbnail.filter());
    // The filter passed in is const, so the scale factor has been set on a filter of the
    // thumbnail's own.
    QCOMPARE(thumbnail.filter()->scaleFactor(), 0.1f);
    // Inverting red, 255, 0, 0, gives cyan, 0, 255, 255.
    QVERIFY(nearlyEqual(cornerColor(thumbnail.NSImageRepresentation(), TopLeft), Qt::cyan));
    // The source is kept as it came.
    QCOMPARE(thumbnail.sourceData(), png);
}

void TLThumbnailTest::renderingIsMadeOncePerChange()
{
    TLThumbnail thumbnail(encoded(quadrants(40, 30), jpegType));
    ChangeCounter changes(&thumbnail);
    thumbnail.flipHorizontal();
    QCOMPARE(changes.count, 1);
    QVERIFY(!thumbnail.copyCGImage().isNull());
    const QByteArray first = thumbnail.prerenderedThumbnailData();
    QVERIFY(!first.isEmpty());
    // A second request uses the kept rendering, even when it is replaced behind its back.
    thumbnail.setPrerenderedThumbnailData(encoded(quadrants(8, 6), jpegType));
    QCOMPARE(thumbnail.copyCGImage().width(), 8);
    thumbnail.rotateLeft();
    // Two and not three: planting the rendering was not announced, only the flip and this turn
    // were.
    QCOMPARE(changes.count, 2);
    QVERIFY(thumbnail.prerenderedThumbnailData().isNull());
    // The planted data is gone, and the fresh rendering of the 40 by 30 source, now on its side,
    // is 30 wide.
    QCOMPARE(thumbnail.copyCGImage().width(), 30);
    thumbnail.setSourceData(encoded(quadrants(20, 10), pngType));
    QCOMPARE(changes.count, 3);
    // New source data leaves the transform in place, so 20 by 10 still comes out turned.
    QCOMPARE(thumbnail.size(), (Size{10, 20}));
}

void TLThumbnailTest::failedRenderShowsNothing()
{
    // The header is whole, the pixels are cut off: the size is known, the picture does not load.
    const QByteArray whole = encoded(quadrants(200, 150), jpegType);
    TLThumbnail thumbnail(whole.left(whole.size() / 2));
    thumbnail.rotateRight();
    QCOMPARE(thumbnail.size(), (Size{150, 200}));
    QVERIFY(thumbnail.copyCGImage().isNull());
    QVERIFY(thumbnail.NSImageRepresentation().isNull());
    // Tried once, remembered as empty until the next change.
    QVERIFY(!thumbnail.prerenderedThumbnailData().isNull());
    QVERIFY(thumbnail.prerenderedThumbnailData().isEmpty());

    TLThumbnail empty;
    // With no source at all, a turn is accepted but there is nothing to render.
    empty.rotateRight();
    QVERIFY(empty.copyCGImage().isNull());
    QVERIFY(!empty.hasImage());
}

void TLThumbnailTest::flipsFollowTheScreenAxes()
{
    TLThumbnail thumbnail;
    thumbnail.flipHorizontal();
    QVERIFY(thumbnail.transform().flippedHorizontal());
    thumbnail.rotateRight();
    thumbnail.flipHorizontal();
    // After a quarter turn, left and right on screen are top and bottom of the picture, so a
    // horizontal flip is recorded as a vertical one.
    QVERIFY(thumbnail.transform().flippedVertical());
    thumbnail.flipVertical();
    // For the same reason this vertical flip toggles the horizontal flag, cancelling the flip made
    // before the turn.
    QVERIFY(!thumbnail.transform().flippedHorizontal());
    // The transform is returned as it stood before the reset, so a caller can put it back: 90
    // degrees with the vertical flip alone.
    const TLTransform former = thumbnail.removeTransformations();
    QCOMPARE(former.rotation(), 90);
    QVERIFY(former.flippedVertical());
    QVERIFY(!thumbnail.transform().transformed());
}

void TLThumbnailTest::filtersAreKeptOnlyWhenTheyFilter()
{
    TLThumbnail thumbnail(encoded(quadrants(40, 30), pngType));
    const TLImageFilter none;
    // A filter that changes nothing is not kept, even though a scale factor comes with it.
    thumbnail.setFilter(&none, 1.0f);
    QVERIFY(!thumbnail.filter());

    // No filter is held at this point, so setting a value has to create one.
    thumbnail.setValue(0.5, QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"), 0.25f);
    QVERIFY(thumbnail.filter()->isFiltered());
    QCOMPARE(thumbnail.filter()->scaleFactor(), 0.25f);

    // The copy does not exist yet and cannot be named as sender, so changes from all thumbnails
    // are counted; making the copy posts exactly one.
    ChangeCounter changes(nullptr);
    const std::unique_ptr<TLThumbnail> copy = thumbnail.copy();
    QVERIFY(copy->filter());
    QCOMPARE(copy->filter()->scaleFactor(), 0.25f);
    QCOMPARE(copy->filter()->serializedData(), thumbnail.filter()->serializedData());
    QCOMPARE(changes.count, 1);
    // The copy needs a filter object of its own, or changing one thumbnail's filter would change
    // the other's too.
    QVERIFY(copy->filter() != thumbnail.filter());

    // An empty thumbnail given no filter is left alone; its transform still changes.
    TLThumbnail empty;
    empty.setFilter(nullptr, 0);
    QVERIFY(!empty.image());
}
