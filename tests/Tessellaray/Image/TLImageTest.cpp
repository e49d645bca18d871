/*
 * Exercises TLImage with pictures generated in memory: loading, cropping, rendering, encoding,
 * thumbnails and decoding on a worker. Many tests encode a picture of four coloured quadrants,
 * load it and compare the corners or properties of the result, so a wrong turn, flip or crop shows
 * up as a misplaced colour. A function ending in _data fills Qt Test's table, and the function
 * with the same stem runs once per row and fetches the columns by name. The tests that change
 * promptDecodePixels alter a setting shared across the class, so they put it back through a scope
 * guard.
 */
#include "tests/Tessellaray/Image/TLImageTest.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Types/TypeRegistry.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using platform::AffineTransform;
using platform::ImageProperties;
using platform::Rect;
using platform::Size;
using platform::TypeRegistry;
using namespace tl::test;

namespace {


// The whole image as it is stored, on white, as a QImage.
QImage rendered(TLImage &image, const AffineTransform &transform = {}, Size size = {})
{
    // A zero width stands for "no size asked". The natural size is looked up here, at call time,
    // so after a page change the render takes the size of the page now showing.
    if (size.width == 0)
        size = image.naturalSize();
    // The image's own crop goes along, so a caller that has set one gets just that part, stretched
    // to the requested size. Tests that pass a crop as an argument call copyCGImageWithSize
    // themselves.
    return image.copyCGImageWithSize(size, transform, image.cropRect(), {}, false, TLImage::FillWhite, 0).toImage();
}

// Reads the properties of the first image in the encoded bytes through ImageSource and not
// TLImage, so a test sees what was written into the file and not what TLImage remembers.
QVariantMap propertiesOf(const QByteArray &data)
{
    return platform::ImageSource::fromData(data).properties(0);
}

// Expects four colours in the order top-left, top-right, bottom-left, bottom-right. A failing
// QVERIFY returns from this helper only: the failure is recorded, but the calling test runs on to
// its next statement.
void compareCorners(const QImage &image, const QList<QColor> &expected)
{
    QVERIFY(!image.isNull());
    // This order has to match the order of the expected lists in the data functions, because both
    // are read with the same index.
    const Corner corners[] = {TopLeft, TopRight, BottomLeft, BottomRight};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(nearlyEqual(cornerColor(image, corners[i]), expected[i]),
                 qPrintable(QStringLiteral("corner %1 is %2").arg(i).arg(cornerColor(image, corners[i]).name())));
}

} // namespace

void TLImageTest::loadsEveryImageOfAFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("TIFF pages") << multiPageTiff(3, 30, 20) << QList<int>{30, 30, 30};
    QTest::newRow("GIF frames") << animatedGif(3, 30, 20) << QList<int>{30, 30, 30};
    // The widths differ from page to page here, so a natural size left over from another page
    // fails the comparison. In the TIFF and GIF rows all widths are 30, and the grey of the pixels
    // tells the pages apart.
    QTest::newRow("PDF pages") << multiPagePdf(3) << QList<int>{100, 150, 200};
}

void TLImageTest::loadsEveryImageOfAFile()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, widths);
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(data, false);
    QVERIFY(image);
    QCOMPARE(image->imageCount(), quint64(3));
    // The reference to the data is kept because the file holds more than one image, and
    // setImageIndex needs a source for the others. singleImageKeepsNoReference checks the opposite
    // case.
    QVERIFY(!image->dataRef().isNull());
    // Going from page 0 to 2 and then back to 1 covers both a skip and a step backwards. It also
    // leaves index 1 showing, which the out-of-range check after the loop relies on.
    for (int page : {2, 1}) {
        image->setImageIndex(quint64(page));
        QCOMPARE(image->imageIndex(), quint64(page));
        QCOMPARE(image->naturalSize().width, double(widths[page]));
        QCOMPARE(image->metadata().value(ImageProperties::pixelWidth).toLongLong(), qint64(widths[page]));
        // Each page is filled with its own grey: 100 per page.
        const QImage pixels = rendered(*image);
        // Samples the centre, away from any edge effects. Page 2 should give grey 200 and page 1
        // grey 100, so a tolerance of 8 cannot confuse the two.
        QVERIFY(nearlyEqual(pixels.pixelColor(pixels.width() / 2, pixels.height() / 2),
                            QColor(page * 100, page * 100, page * 100), 8));
    }
    // Three images have the indices 0 to 2, so 3 is the first one out of range. The request is
    // ignored and page 1 stays, with no clamping to 2.
    image->setImageIndex(3);
    QCOMPARE(image->imageIndex(), quint64(1));
}

void TLImageTest::singleImageKeepsNoReference()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded(quadrants(40, 30), TypeRegistry::pngType));
    // Closing flushes the buffered bytes, so the load below reads a complete file. The QFile
    // object itself lives until the end of the test.
    file.close();
    const std::shared_ptr<TLImage> image = TLImage::imageWithContentsOfURL(path, true);
    QVERIFY(image);
    QCOMPARE(image->imageCount(), quint64(1));
    // With a single image there is no other page to load later, so the source data is not held on
    // to.
    QVERIFY(image->dataRef().isNull());
    // Index 1 is already out of range for one image. The index stays 0 and the picture keeps its
    // size.
    image->setImageIndex(1);
    QCOMPARE(image->imageIndex(), quint64(0));
    QCOMPARE(image->naturalSize(), (Size{40, 30}));
}

void TLImageTest::unreadableSourcesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("asFile");
    // A null QByteArray and an empty one mean different things in this table: with the null one
    // the test creates no file at all, while the empty one in the next row creates a file of zero
    // bytes.
    QTest::newRow("missing file") << QByteArray() << true;
    QTest::newRow("empty file") << QByteArray("") << true;
    QTest::newRow("text file") << QByteArray("just some words, no picture") << true;
    QTest::newRow("empty data") << QByteArray() << false;
    // The eight bytes are the complete PNG signature with nothing after it, so the type can be
    // recognised but there is no header to read a size from.
    QTest::newRow("PNG signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8) << false;
}

void TLImageTest::unreadableSourcesGiveNoImage()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, asFile);
    if (!asFile) {
        // Loading reports failure by returning a null pointer, so the caller has to test the
        // result before using it.
        QVERIFY(!TLImage::imageWithData(contents, false));
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.jpg"));
    // Tests for null and not for empty, which is what separates the missing file from the empty
    // one. The QFile goes out of scope at the end of the block and is closed before the path is
    // loaded.
    if (!contents.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QVERIFY(!TLImage::imageWithContentsOfURL(path, false));
}

void TLImageTest::cropsNestAndReset()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(200, 150), TypeRegistry::pngType), false);
    QVERIFY(image);
    image->setCropRect(Rect(10, 10, 100, 100));
    // The second crop is measured from the origin of the first and not from that of the image: 10
    // + 5 = 15 on both axes, with the size taken as given.
    image->setCropRect(Rect(5, 5, 20, 20));
    QCOMPARE(image->cropRect(), Rect(15, 15, 20, 20));
    QVERIFY(image->isCropped());
    QCOMPARE(image->croppedSize(), (Size{20, 20}));
    // An empty rectangle does not nest like the others. It removes the crop, and croppedSize goes
    // back to the full 200 x 150.
    image->setCropRect(Rect());
    QVERIFY(!image->isCropped());
    QCOMPARE(image->croppedSize(), (Size{200, 150}));
}

void TLImageTest::resolutionDefaultsTo72_data()
{
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<Size>("expected");
    QTest::newRow("none") << QVariantMap() << Size{72, 72};
    // Each axis falls back to 72 by itself, so a file that gives just one resolution ends up with
    // unequal values, here 300 x 72.
    QTest::newRow("horizontal only") << QVariantMap{{ImageProperties::dpiWidth, 300.0}} << Size{300, 72};
    QTest::newRow("both") << QVariantMap{{ImageProperties::dpiWidth, 150.0}, {ImageProperties::dpiHeight, 600.0}}
                          << Size{150, 600};
}

void TLImageTest::resolutionDefaultsTo72()
{
    QFETCH(QVariantMap, metadata);
    QFETCH(Size, expected);
    // No picture is loaded. The resolution is worked out from the metadata alone, which lets the
    // rows state it directly.
    TLImage image;
    image.setMetadata(metadata);
    QCOMPARE(image.dpi(), expected);
}

void TLImageTest::orientationsRenderUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("scale");
    // Stored quadrants: top-left red, top-right green, bottom-left blue, bottom-right yellow.
    // Expected upright corners: top-left, top-right, bottom-left, bottom-right.
    QTest::addColumn<QList<QColor>>("corners");
    // A crop in stored pixels, y up; at full size only its region is decoded.
    QTest::addColumn<Rect>("crop");
    // A clockwise quarter turn moves the stored bottom-left (blue) to the top-left, the top-left
    // (red) to the top-right, the bottom-right (yellow) to the bottom-left and the top-right
    // (green) to the bottom-right.
    const QList<QColor> turnedClockwise{Qt::blue, Qt::red, Qt::yellow, Qt::green};
    // The other way round, the stored top-right (green) comes to the top-left and the bottom-right
    // (yellow) to the top-right, with red and blue below.
    const QList<QColor> turnedCounterclockwise{Qt::green, Qt::yellow, Qt::red, Qt::blue};
    const QList<QColor> red{Qt::red, Qt::red, Qt::red, Qt::red};
    const QList<QColor> yellow{Qt::yellow, Qt::yellow, Qt::yellow, Qt::yellow};
    QTest::newRow("6, full size") << 6 << 1.0 << turnedClockwise << Rect();
    // A quarter of 160 x 120 is 40 x 30, which the sideways turn makes 30 x 40. At this scale the
    // render can use a reduced decode, so the turn is checked on that route as well.
    QTest::newRow("6, reduced") << 6 << 0.25 << turnedClockwise << Rect();
    QTest::newRow("8, full size") << 8 << 1.0 << turnedCounterclockwise << Rect();
    QTest::newRow("8, reduced") << 8 << 0.25 << turnedCounterclockwise << Rect();
    // Orientation 3 is a half turn: opposite corners change places and the sides keep their
    // lengths.
    QTest::newRow("3, reduced") << 3 << 0.25 << QList<QColor>{Qt::yellow, Qt::blue, Qt::green, Qt::red} << Rect();
    // The stored top-left quadrant and the bottom-right one, each read as a region.
    QTest::newRow("6, full size, a region") << 6 << 1.0 << red << Rect(4, 64, 72, 52);
    // In the stored 160 x 120 picture with y up, this covers columns 84 to 156 and rows 4 to 56.
    // It stays 4 pixels clear of the quadrant's borders, so blurring at a JPEG colour edge does
    // not reach the sampled corners.
    QTest::newRow("8, full size, a region") << 8 << 1.0 << yellow << Rect(84, 4, 72, 52);
    // The 72 x 52 region is doubled to 144 x 104 and then turned, so the result is 104 x 144
    // pixels.
    QTest::newRow("6, enlarged, a region") << 6 << 2.0 << yellow << Rect(84, 4, 72, 52);
}

void TLImageTest::orientationsRenderUpright()
{
    QFETCH(int, orientation);
    QFETCH(double, scale);
    QFETCH(QList<QColor>, corners);
    QFETCH(Rect, crop);
    // The orientation goes in as a tag of the TIFF dictionary. On loading it is expected under the
    // general orientation key, which the check below reads before anything is rendered.
    const QVariantMap properties{{ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), orientation}}}};
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(160, 120), TypeRegistry::jpegType, properties), false);
    QVERIFY(image);
    QCOMPARE(image->metadata().value(ImageProperties::orientation).toInt(), orientation);
    // An empty crop from the table means the whole image, so the same line serves both kinds of
    // row.
    image->setCropRect(crop);
    const TLTransform transform = TLTransform::transformWithEmbeddedOrientation(orientation);
    // The size is first worked out along the stored axes and then has its sides swapped for a
    // quarter turn, because the result is measured upright. Without the swap the turned picture
    // would be squeezed into the wrong proportions.
    Size size{image->croppedSize().width * scale, image->croppedSize().height * scale};
    if (transform.sideways())
        size = Size{size.height, size.width};
    // The transform is built for the natural size even when a crop is set, since the crop is given
    // in stored pixels and is carried through the transform with the image.
    const QImage upright = rendered(*image, transform.affineTransformWithSize(image->naturalSize(), image->dpi()), size);
    QCOMPARE(upright.size(), QSize(int(size.width), int(size.height)));
    compareCorners(upright, corners);
}

void TLImageTest::rendersHonourTransformCropAndFilter_data()
{
    QTest::addColumn<Rect>("crop");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QList<QColor>>("corners");
    QTest::newRow("as stored") << Rect() << false << false << QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // y up: the bottom-right quadrant starts at the image's middle column, row 0.
    QTest::newRow("crop, y up") << Rect(40, 0, 40, 30) << false << false
                                << QList<QColor>{Qt::yellow, Qt::yellow, Qt::yellow, Qt::yellow};
    // A horizontal flip swaps left and right in each row of the picture: red and green change
    // places above, blue and yellow below.
    QTest::newRow("flipped") << Rect() << true << false << QList<QColor>{Qt::green, Qt::red, Qt::yellow, Qt::blue};
    // Inverting replaces each channel c by 255 - c, so red becomes cyan, green magenta, blue
    // yellow and yellow blue.
    QTest::newRow("inverted") << Rect() << false << true << QList<QColor>{Qt::cyan, Qt::magenta, Qt::yellow, Qt::blue};
    // The crop is in the image's pixels and travels with them through the transform: the
    // image's right half (green over yellow) lands on the left of the flipped image and
    // fills the result, inverted.
    QTest::newRow("flipped, cropped, inverted") << Rect(40, 0, 40, 60) << true << true
                                                << QList<QColor>{Qt::magenta, Qt::magenta, Qt::blue, Qt::blue};
}

void TLImageTest::rendersHonourTransformCropAndFilter()
{
    QFETCH(Rect, crop);
    QFETCH(bool, flip);
    QFETCH(bool, invert);
    QFETCH(QList<QColor>, corners);
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(80, 60), TypeRegistry::pngType), false);
    QVERIFY(image);
    // The filter is touched only when a row asks for it, so the other rows run on an image that
    // never had an adjustment.
    if (invert)
        image->setValue(true, QStringLiteral("CIColorInvert"), QStringLiteral("enabled"));
    TLTransform transform;
    transform.setFlippedHorizontal(flip);
    const AffineTransform affine = transform.affineTransformWithSize(image->naturalSize(), image->dpi());
    // Asking for exactly the size of the crop, or of the whole image when there is none, keeps the
    // first pass of the loop at one image pixel per result pixel.
    const Size size = crop.isEmpty() ? image->naturalSize() : crop.size;
    // Once at full size (the transform's cached image) and once halved (a reduced decode).
    for (const double scale : {1.0, 0.5}) {
        // The crop is passed as an argument and not set on the image, so rendered(), which uses
        // the image's own crop, would not do here.
        const QImage pixels = image->copyCGImageWithSize(Size{size.width * scale, size.height * scale}, affine, crop, {},
                                                         false, TLImage::FillWhite, 0)
                                  .toImage();
        // For example, the 40 x 30 crop halves to 20 x 15. The row sizes are even, so the
        // conversion to int drops nothing.
        QCOMPARE(pixels.size(), QSize(int(size.width * scale), int(size.height * scale)));
        compareCorners(pixels, corners);
    }
}

void TLImageTest::copyKeepsItsOwnCropAndFilter()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(80, 60), TypeRegistry::pngType), false);
    QVERIFY(image);
    image->setValue(0.5, QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"));
    // The copy is taken after the adjustment is set, so it starts out with the same sepia value.
    // The changes below are made to the copy and must not show in the original.
    const std::shared_ptr<TLImage> copy = image->copy();
    copy->setCropRect(Rect(0, 0, 10, 10));
    // An invalid QVariant takes the value away again. The copy still has a filter object
    // afterwards, as the check below calls isFiltered on it, but that filter no longer changes
    // anything.
    copy->setValue(QVariant(), QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"));
    QVERIFY(!image->isCropped());
    QVERIFY(image->filter()->isFiltered());
    QVERIFY(!copy->filter()->isFiltered());
    // Cropping the copy affects neither natural size, because a crop is kept beside the size of
    // the picture and does not replace it.
    QCOMPARE(copy->naturalSize(), image->naturalSize());
}

void TLImageTest::screenRenderFitsTheBackingStore()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(300, 200), TypeRegistry::pngType), false);
    QVERIFY(image);
    // 144 x 90 points at a scale of 2 make a backing store of 288 x 180 pixels.
    const platform::Screen screen(Rect(0, 0, 144, 90), Rect(0, 0, 144, 90), 2.0);
    const platform::Bitmap bitmap = image->copyCGImageForScreen(&screen, image->naturalSize(), {}, {});
    // The scale follows the width: 288 / 300 = 0.96, and 200 x 0.96 = 192. The height ratio, 180 /
    // 200 = 0.9, would have given 270 x 180.
    QCOMPARE(QSize(bitmap.width(), bitmap.height()), QSize(288, 192));
    QVERIFY(bitmap.hasAlpha());
    // With no screen there is no backing store to measure against, and the bitmap comes out at
    // exactly the requested size.
    const platform::Bitmap unscaled = image->copyCGImageForScreen(nullptr, Size{30, 20}, {}, {});
    QCOMPARE(QSize(unscaled.width(), unscaled.height()), QSize(30, 20));
}

void TLImageTest::encodesEachTypeInItsLayout_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("colorModel");
    // The alpha asked of the encoder; the alpha read back, when the decoder does not decide
    // it alone (GIF and PDF always decode with an alpha band).
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QVariant>("hasAlpha");
    // Top-left as seen after decoding: half-transparent red, or the red laid on white.
    QTest::addColumn<QColor>("topLeft");
    const QByteArray transparent = encoded(quadrants(40, 30, true), TypeRegistry::pngType);
    const QImage grey = quadrants(40, 30).convertToFormat(QImage::Format_Grayscale8);
    // Red with alpha 128 laid on white keeps red at 255 and leaves 255 - 128 = 127 in green and
    // blue.
    const QColor redOnWhite(255, 127, 127);
    // Left invalid on purpose: the test skips the alpha comparison for rows that carry this value.
    const QVariant decoderDecides;
    // Asked for alpha, JPEG still gets none.
    QTest::newRow("transparent PNG as JPEG: on white")
        << transparent << TypeRegistry::jpegType << ImageProperties::colorModelRGB << true << QVariant(false) << redOnWhite;
    QTest::newRow("transparent PNG as PNG: kept") << transparent << TypeRegistry::pngType << ImageProperties::colorModelRGB << true
                                                  << QVariant(true) << QColor(255, 0, 0, 128);
    // The invalid QColor in the CMYK rows turns off the corner check, so these rows test the
    // colour model and the alpha flag but not the colours.
    QTest::newRow("CMYK JPEG as TIFF: CMYK") << cmykJpeg(40, 30) << TypeRegistry::tiffType << ImageProperties::colorModelCMYK << true
                                             << QVariant(false) << QColor();
    QTest::newRow("CMYK JPEG as PNG: RGB") << cmykJpeg(40, 30) << TypeRegistry::pngType << ImageProperties::colorModelRGB << false
                                           << QVariant(false) << QColor();
    // The same grey source stays grey as BMP but becomes RGB as PNG in the next row. The layout
    // therefore depends on the type being written and not on the source alone.
    QTest::newRow("grey as BMP: grey") << encoded(grey, TypeRegistry::pngType) << QStringLiteral("com.microsoft.bmp")
                                       << ImageProperties::colorModelGray << true << QVariant(false)
                                       << QColor(grey.pixelColor(1, 1));
    QTest::newRow("grey as PNG: RGB") << encoded(grey, TypeRegistry::pngType) << TypeRegistry::pngType << ImageProperties::colorModelRGB << false
                                      << QVariant(false) << QColor(grey.pixelColor(1, 1));
    // An opaque image asked for alpha gets an alpha channel in the formats that keep one.
    QTest::newRow("opaque as PNG with alpha") << encoded(quadrants(40, 30), TypeRegistry::pngType) << TypeRegistry::pngType
                                              << ImageProperties::colorModelRGB << true << QVariant(true)
                                              << QColor(Qt::red);
    QTest::newRow("GIF") << encoded(quadrants(40, 30), TypeRegistry::pngType) << QStringLiteral("com.compuserve.gif")
                         << ImageProperties::colorModelRGB << true << decoderDecides << QColor(Qt::red);
    QTest::newRow("JPEG 2000") << encoded(quadrants(40, 30), TypeRegistry::pngType) << QStringLiteral("public.jpeg-2000")
                               << ImageProperties::colorModelRGB << false << QVariant(false) << QColor(Qt::red);
    QTest::newRow("PDF") << encoded(quadrants(40, 30), TypeRegistry::pngType) << QStringLiteral("com.adobe.pdf")
                         << ImageProperties::colorModelRGB << true << decoderDecides << QColor(Qt::red);
}

void TLImageTest::encodesEachTypeInItsLayout()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, type);
    QFETCH(QString, colorModel);
    QFETCH(bool, alpha);
    QFETCH(QVariant, hasAlpha);
    QFETCH(QColor, topLeft);
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(source, false);
    QVERIFY(image);
    // After the type, size and transform come the TIFF compression, the quality, whether alpha is
    // wanted, whether metadata is carried over, and the comment. Metadata is off here, so the
    // properties checked below describe the pixel layout.
    const QByteArray data = image->dataWithType(type, image->naturalSize(), {}, 0, 0.9f, alpha, false, QString());
    QVERIFY(!data.isEmpty());
    const QVariantMap properties = propertiesOf(data);
    QCOMPARE(properties.value(ImageProperties::colorModel).toString(), colorModel);
    if (hasAlpha.isValid())
        QCOMPARE(properties.value(ImageProperties::hasAlpha).toBool(), hasAlpha.toBool());
    if (topLeft.isValid()) {
        const std::shared_ptr<TLImage> decoded = TLImage::imageWithData(data, false);
        QVERIFY(decoded);
        // Rendering with alpha on a clear background lets a half-transparent corner arrive as
        // such. On the white fill used by rendered(), the PNG row would look the same as the JPEG
        // one.
        const QImage pixels = decoded->copyCGImageWithSize(decoded->naturalSize(), {}, {}, {}, true, TLImage::FillClear, 0).toImage();
        // The wide tolerance of 30 leaves room for lossy formats and rounding, yet still separates
        // pure red from red on white, which differ by 127 in two channels.
        QVERIFY2(nearlyEqual(cornerColor(pixels, TopLeft), topLeft, 30), qPrintable(cornerColor(pixels, TopLeft).name(QColor::HexArgb)));
    }
}

void TLImageTest::encodingCarriesMetadataWithoutOrientation()
{
    // There is a tag in each of the TIFF, GPS and IPTC dictionaries, so losing any one of them on
    // the way makes a check in the loop fail. Orientation is the tag that must not come through.
    const QVariantMap source{
        {ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), 6}, {QStringLiteral("Make"), QStringLiteral("Camera")}}},
        {ImageProperties::gpsDictionary, QVariantMap{{QStringLiteral("Latitude"), 48.5}, {QStringLiteral("LatitudeRef"), QStringLiteral("N")}}},
        {ImageProperties::iptcDictionary, QVariantMap{{QStringLiteral("City"), QStringLiteral("Lyon")}}},
    };
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(40, 30), TypeRegistry::jpegType, source), false);
    QVERIFY(image);
    // Confirms that the source really carries an orientation. Without this, its absence from the
    // written files would prove nothing.
    QCOMPARE(image->metadata().value(ImageProperties::orientation).toInt(), 6);
    for (const QString &type : {TypeRegistry::jpegType, TypeRegistry::tiffType, TypeRegistry::pngType}) {
        const QByteArray data = image->dataWithType(type, Size{30, 40}, {}, 0, 0.8f, false, true, QStringLiteral(""));
        // The properties are read from the written bytes and not from the image, whose own
        // metadata still says 6.
        const QVariantMap properties = propertiesOf(data);
        const QVariantMap tiff = properties.value(ImageProperties::tiffDictionary).toMap();
        // The pixels are written upright. The TIFF decoder reports every TIFF as upright (1),
        // with or without a tag; the other types carry none.
        const QVariant orientation = properties.value(ImageProperties::orientation);
        QVERIFY2(type == TypeRegistry::tiffType ? orientation.toInt() == 1 : !orientation.isValid(), qPrintable(type));
        QVERIFY(!tiff.contains(QStringLiteral("Orientation")));
        // The source has no Software tag, so finding one shows that the writer added it next to
        // the tags it carried over.
        QCOMPARE(tiff.value(QStringLiteral("Software")).toString(), TLImage::softwareString());
        QVERIFY(TLImage::softwareString().startsWith(QLatin1String("Tessellaray ")));
        QCOMPARE(tiff.value(QStringLiteral("Make")).toString(), QStringLiteral("Camera"));
        QVERIFY(properties.value(ImageProperties::exifDictionary).toMap().contains(QStringLiteral("UserComment")));
        QCOMPARE(properties.value(ImageProperties::gpsDictionary).toMap().value(QStringLiteral("Latitude")).toDouble(), 48.5);
        QCOMPARE(properties.value(ImageProperties::iptcDictionary).toMap().value(QStringLiteral("City")).toString(),
                 QStringLiteral("Lyon"));
    }
    // Without metadata, and without a comment, nothing travels.
    const QVariantMap bare = propertiesOf(image->dataWithType(TypeRegistry::jpegType, Size{30, 40}, {}, 0, 0.8f, false, false, QString()));
    // The source picture is the same as in the loop, GPS tag included, so its absence here comes
    // from the metadata flag being false.
    QVERIFY(!bare.contains(ImageProperties::gpsDictionary));
    QVERIFY(!bare.value(ImageProperties::exifDictionary).toMap().contains(QStringLiteral("UserComment")));
}

void TLImageTest::tiffCompressionIsOneOfThree_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("written");
    QTest::newRow("LZW") << 5 << 5;
    QTest::newRow("PackBits") << 32773 << 32773;
    // Values other than those supported are not passed on to the file: 7 is written as 1, which is
    // TIFF's code for no compression.
    QTest::newRow("unknown 7 is none") << 7 << 1;
}

void TLImageTest::tiffCompressionIsOneOfThree()
{
    QFETCH(int, asked);
    QFETCH(int, written);
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(40, 30), TypeRegistry::pngType), false);
    QVERIFY(image);
    const QByteArray data = image->dataWithType(TypeRegistry::tiffType, image->naturalSize(), {}, asked, 1.0f, false, true, QString());
    // Reads the tag back from the encoded file, so the check covers what the encoder really wrote
    // and not just the value handed to it.
    QCOMPARE(propertiesOf(data).value(ImageProperties::tiffDictionary).toMap().value(QStringLiteral("Compression")).toInt(),
             written);
}

void TLImageTest::tiffSaveKeepsTheResolutionAndItsUnit_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("metadata");
    QTest::addColumn<int>("unit");
    const QVariantMap perInch{{ImageProperties::dpiWidth, 300.0}, {ImageProperties::dpiHeight, 300.0}};
    // Both maps give the resolution as 300 pixels per inch. The second one differs only in the
    // unit tag, so the test can tell whether the unit is kept without the number being scaled by
    // 2.54.
    QVariantMap perCentimetre = perInch;
    perCentimetre.insert(ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("ResolutionUnit"), 3}});
    // TIFF resolution units: 2 per inch, 3 per centimetre.
    QTest::newRow("JPEG per inch") << TypeRegistry::jpegType << perInch << 2;
    QTest::newRow("TIFF per inch") << TypeRegistry::tiffType << perInch << 2;
    QTest::newRow("TIFF per centimetre") << TypeRegistry::tiffType << perCentimetre << 3;
}

void TLImageTest::tiffSaveKeepsTheResolutionAndItsUnit()
{
    QFETCH(QString, type);
    QFETCH(QVariantMap, metadata);
    QFETCH(int, unit);
    // The metadata goes into a file of the row's type and is loaded from there, so the resolution
    // has passed through a real decoder before it is saved again as TIFF.
    const std::shared_ptr<TLImage> picture = TLImage::imageWithData(encoded(quadrants(40, 30), type, metadata), false);
    QVERIFY(picture);
    // Save As with the picture's metadata, as the image window saves.
    const QVariantMap saved =
        propertiesOf(picture->dataWithType(TypeRegistry::tiffType, picture->naturalSize(), {}, 1, 1.0f, false, true, QString()));
    QCOMPARE(saved.value(ImageProperties::tiffDictionary).toMap().value(QStringLiteral("ResolutionUnit")).toInt(), unit);
    // Per inch the number comes back to a millionth (the image library keeps pixels per
    // millimetre in single precision); per centimetre, to the fraction the file keeps.
    const double dpi = saved.value(ImageProperties::dpiWidth).toDouble();
    // 300 per inch is 300 / 2.54 = 118.1102... per centimetre, which is no round number. That is
    // why the centimetre row is given a wider margin than the inch rows.
    QVERIFY2(std::abs(dpi - 300) < (unit == 2 ? 1e-4 : 0.01), qPrintable(QString::number(dpi, 'f', 7)));
}

void TLImageTest::largeSavesStreamTheSameFile_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<Rect>("crop");
    QTest::addColumn<Size>("scale");
    const Rect whole;
    QTest::newRow("as it is") << TypeRegistry::pngType << 0 << false << false << whole << Size{1, 1};
    QTest::newRow("turned right") << TypeRegistry::pngType << 90 << false << false << whole << Size{1, 1};
    QTest::newRow("turned left") << TypeRegistry::pngType << -90 << false << false << whole << Size{1, 1};
    QTest::newRow("upside down") << TypeRegistry::pngType << 180 << false << false << whole << Size{1, 1};
    QTest::newRow("mirrored") << TypeRegistry::pngType << 0 << true << false << whole << Size{1, 1};
    // Here a flip and a quarter turn are combined. The two do not commute, so applying them in a
    // different order on the two write paths would give different pictures.
    QTest::newRow("flipped and turned") << TypeRegistry::pngType << 90 << false << true << whole << Size{1, 1};
    // The 30 x 18 crop turned sideways should give a file of 18 x 30 pixels. The crop is off
    // centre, so taking it from the wrong corner changes the pixels.
    QTest::newRow("cropped, mirrored, turned")
        << TypeRegistry::pngType << -90 << true << false << Rect(4, 6, 30, 18) << Size{1, 1};
    // The one row that resamples, from 40 x 30 to 20 x 15, so its pixels are compared by mean
    // difference and not for equality.
    QTest::newRow("smaller") << TypeRegistry::pngType << 0 << false << false << whole << Size{0.5, 0.5};
    QTest::newRow("TIFF, turned") << TypeRegistry::tiffType << 90 << false << false << whole << Size{1, 1};
}

void TLImageTest::largeSavesStreamTheSameFile()
{
    QFETCH(QString, type);
    QFETCH(int, rotation);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QFETCH(Rect, crop);
    QFETCH(Size, scale);
    // Every picture counts as large here.
    const qint64 prompt = TLImage::promptDecodePixels();
    // The 40 x 30 picture has 1,200 pixels and the limit is now 100, which makes it large enough
    // for sourceWrite to return a function.
    TLImage::setPromptDecodePixels(100);
    // The limit is static, and a failing QVERIFY returns early. The guard puts the old value back
    // on every way out, so that later tests do not run with this one.
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(40, 30), TypeRegistry::pngType), false);
    QVERIFY(image);
    image->setCropRect(crop);
    TLTransform transform;
    transform.setRotation(rotation);
    transform.setFlippedHorizontal(horizontal);
    transform.setFlippedVertical(vertical);
    const Size cropped = image->croppedSize();
    // The crop is set on the image here, and the transform is built for the cropped size, not the
    // natural one. Both write paths below get this same transform.
    const AffineTransform affine = transform.affineTransformWithSize(cropped, image->dpi());
    // The sides are swapped first and the scale is applied afterwards, so the scale acts on the
    // axes of the result.
    Size size = transform.sideways() ? Size{cropped.height, cropped.width} : cropped;
    size = Size{size.width * scale.width, size.height * scale.height};
    const QString comment = QStringLiteral("streamed");

    // As the image window saves: the file written from the rendered picture, and the one
    // written straight from the source.
    const QByteArray data = image->dataWithType(type, size, affine, 1, 1.0f, false, true, comment);
    // Takes the same arguments as dataWithType but writes nothing yet. It returns a function to be
    // called with a path, or an empty one when the picture cannot be written this way, hence the
    // check before the call.
    const TLImage::SourceWrite write = image->sourceWrite(type, size, affine, 1, 1.0f, false, true, comment);
    QVERIFY(write);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("streamed"));
    QList<double> fractions;
    platform::Error error;
    // The callback receives the progress so far and answers whether to go on: true continues,
    // while false stops the write, as largeSavesStopWhenAsked shows.
    QVERIFY2(write(path, [&fractions](double fraction) { fractions.append(fraction); return true; }, &error),
             qPrintable(error.localizedDescription()));
    QVERIFY(!fractions.isEmpty());
    // A finished write reports exactly 1 as its last fraction, so a progress display does not stop
    // short of the end.
    QCOMPARE(fractions.constLast(), 1.0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray streamed = file.readAll();
    // The path has no extension, so the type can only be recognised from the bytes that were
    // written.
    QCOMPARE(platform::ImageSource::fromData(streamed).type(), type);
    // Both pictures are brought to one pixel format first, because QImage's comparison also takes
    // the format into account and the two files need not decode to the same one.
    const QImage expected = QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
    const QImage written = QImage::fromData(streamed).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written.size(), expected.size());
    // The same pixels where nothing is resampled; within rounding where it is.
    if (scale == Size{1, 1})
        QCOMPARE(written, expected);
    else
        QVERIFY(meanDifference(written, expected) < 4);
    // The same metadata: the comment, the software, and no orientation.
    const QVariantMap properties = propertiesOf(streamed);
    QCOMPARE(properties.value(ImageProperties::exifDictionary).toMap().value(QStringLiteral("UserComment")).toString(), comment);
    QCOMPARE(properties.value(ImageProperties::tiffDictionary).toMap().value(QStringLiteral("Software")).toString(),
             TLImage::softwareString());
}

void TLImageTest::largeSavesStopWhenAsked()
{
    const qint64 prompt = TLImage::promptDecodePixels();
    TLImage::setPromptDecodePixels(100);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    // The picture is made big, with 6,000,000 pixels, so that there is plenty left to write when
    // the callback first says stop.
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(3000, 2000), TypeRegistry::pngType), false);
    QVERIFY(image);
    const TLImage::SourceWrite write =
        image->sourceWrite(TypeRegistry::pngType, image->naturalSize(), {}, 0, 1.0f, false, true, QString());
    QVERIFY(write);
    QTemporaryDir folder;
    const QString stopped = folder.filePath(QStringLiteral("stopped.png"));
    platform::Error error;
    // A stopped write returns false like a failed one. Only the error's domain and code tell the
    // caller that it was cancelled.
    QVERIFY(!write(stopped, [](double) { return false; }, &error));
    QCOMPARE(error.domain(), platform::ImageError::domain);
    QCOMPARE(error.code(), qint64(platform::ImageError::Cancelled));
    // The writing stopped there: what it left is no picture.
    QVERIFY(QImage(stopped).isNull());

    // Small pictures, and pictures with adjustments, are written as they always were.
    TLImage::setPromptDecodePixels(prompt);
    // Relies on the usual limit being at least 3000 x 2000 = 6,000,000 pixels. With a lower one
    // this picture would still count as large and the check would fail.
    QVERIFY(!image->sourceWrite(TypeRegistry::pngType, image->naturalSize(), {}, 0, 1.0f, false, true, QString()));
    TLImage::setPromptDecodePixels(100);
    image->setValue(true, QStringLiteral("CIColorInvert"), QStringLiteral("enabled"));
    // The limit is back at 100, so the size alone would allow the direct write. The colour
    // inversion is what rules it out, and the caller has to fall back to dataWithType or
    // writeToURL.
    QVERIFY(!image->sourceWrite(TypeRegistry::pngType, image->naturalSize(), {}, 0, 1.0f, false, true, QString()));
}

void TLImageTest::thumbnailsComeAtTheAskedSize()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(400, 300, true), TypeRegistry::pngType), false);
    QVERIFY(image);
    TLImageFilter invert;
    invert.setValue(true, QStringLiteral("CIColorInvert"), QStringLiteral("enabled"));
    // The size is rounded to whole pixels, 127.6 to 128 and 96.2 to 96. Those are also 400 and 300
    // scaled by 0.32. JPEG has no alpha, so the transparent corner has to be laid on a background.
    const QByteArray data = image->thumbnailJPEGDataWithSize(Size{127.6, 96.2}, AffineTransform::scale(0.32, 0.32), &invert, 0.75f);
    const std::shared_ptr<TLImage> thumbnail = TLImage::imageWithData(data, false);
    QVERIFY(thumbnail);
    QCOMPARE(platform::ImageSource::fromData(data).type(), TypeRegistry::jpegType);
    QCOMPARE(thumbnail->naturalSize(), (Size{128, 96}));
    // The half-transparent red is inverted, then laid on white.
    QVERIFY(nearlyEqual(cornerColor(rendered(*thumbnail), TopLeft), QColor(127, 255, 255), 30));
    // Opaque yellow inverts to blue. The background plays no part in this corner, so it tests the
    // filter alone, while the top-left also depends on the order: red laid on white first and then
    // inverted would be a dark (0, 128, 128).
    QVERIFY(nearlyEqual(cornerColor(rendered(*thumbnail), BottomRight), QColor(Qt::blue), 30));
    // The filter was passed, not put on the image.
    QVERIFY(!image->filter());
}

void TLImageTest::damagedFilesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("contents");
    const QByteArray jpeg = encoded(quadrants(200, 150), TypeRegistry::jpegType);
    const QByteArray png = encoded(quadrants(200, 150), TypeRegistry::pngType);
    // Their headers read; their pixels never would.
    QTest::newRow("JPEG cut in half") << jpeg.left(jpeg.size() / 2);
    // Three quarters of the bytes keep the header at the front intact and lose the end of the
    // pixel data.
    QTest::newRow("PNG cut short") << png.left(png.size() * 3 / 4);
    QTest::newRow("PNG data with a wrong checksum") << pngWithBadChecksum();
    QTest::newRow("PNG data that does not inflate") << pngWithBrokenDeflate();
    // That is 10,000,000,000 pixels from a small file, so it has to be turned down on the claimed
    // size, before memory is set aside for the pixels.
    QTest::newRow("PNG claiming 100,000 x 100,000") << pngClaiming(100000, 100000);
    QTest::newRow("26-byte GIF claiming 24,000 x 25,000") << gifClaiming(24000, 25000);
}

void TLImageTest::damagedFilesGiveNoImage()
{
    QFETCH(QByteArray, contents);
    // Makes sure the header can be read. Otherwise the refusals below could come from an
    // unrecognised file and would say nothing about damaged pixels.
    QVERIFY(!platform::ImageSource::fromData(contents).properties(0).isEmpty());
    QVERIFY(!TLImage::imageWithData(contents, false));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // The same bytes are tried from a file as well, since data and files enter through different
    // functions.
    QVERIFY(!TLImage::imageWithContentsOfURL(path, true));

    // Loading it into an image that shows another leaves that image as it was.
    const std::shared_ptr<TLImage> pages = TLImage::imageWithData(multiPageTiff(3, 30, 20), false);
    QVERIFY(pages);
    // Loading a page from the image's own reference works, which shows that the failure in the
    // next step is due to the damaged data and not to the way of calling.
    QVERIFY(pages->loadImageAtIndex(1, pages->dataRef()));
    QVERIFY(!pages->loadImageAtIndex(0, TLImageDataReference::dataReferenceWithReferenceToData(contents)));
    // The size is still that of the TIFF page. A failed load must not replace part of the state,
    // or the image would show old pixels with the size of another picture.
    QCOMPARE(pages->naturalSize(), (Size{30, 20}));
}

void TLImageTest::failedRendersGiveNothing()
{
    const QByteArray whole = encoded(quadrants(200, 150), TypeRegistry::jpegType);
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(whole, false);
    QVERIFY(image);
    // A width of zero leaves nothing to render. The thumbnail comes back as empty data, so callers
    // check for emptiness and not for an error.
    QVERIFY(image->thumbnailJPEGDataWithSize(Size{0, 30}, {}, nullptr, 0.75f).isEmpty());
    // Scaling x by 0 flattens the picture to a line. Its determinant is 0 x 1 = 0, so the
    // transform cannot be inverted to find the source pixel for a result pixel.
    QVERIFY(image->copyCGImageWithSize(Size{40, 30}, AffineTransform::scale(0, 1), {}, {}, false, 1, 0).isNull());
    // Size and type are valid here, so the empty path alone makes the write fail.
    QVERIFY(!image->writeToURL(QString(), TypeRegistry::pngType, Size{40, 30}, {}, 0, 1.0f, false, false, QString()));
    // A type the encoder does not write gives empty data, and no other format is put in its place.
    QVERIFY(image->dataWithType(QStringLiteral("com.adobe.photoshop-image"), Size{40, 30}, {}, 0, 1.0f, false, false, QString()).isEmpty());
}

void TLImageTest::fullSizeRendersKeepNoWholeCopy()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(400, 300), TypeRegistry::pngType), false);
    QVERIFY(image);
    // The bottom-right quadrant (y up) at actual size, untransformed and then mirrored.
    const Rect quarter(210, 10, 180, 130);
    TLTransform mirrored;
    mirrored.setFlippedHorizontal(true);
    for (const AffineTransform &transform :
         {AffineTransform(), mirrored.affineTransformWithSize(image->naturalSize(), image->dpi())}) {
        const QImage pixels =
            image->copyCGImageWithSize(quarter.size, transform, quarter, {}, false, TLImage::FillWhite, 0).toImage();
        QCOMPARE(pixels.size(), QSize(180, 130));
        // Both passes expect yellow, because the crop names pixels of the stored image. Mirroring
        // moves them but does not choose others.
        compareCorners(pixels, {Qt::yellow, Qt::yellow, Qt::yellow, Qt::yellow});
        // Read as a region: no image of the whole picture is kept, turned or not.
        QVERIFY(image->cachedImage().isNull());
        // These three states together tell which route the render took: regions prepared, with
        // neither a full-size image nor a reduced decode kept.
        QVERIFY(image->regionsArePrepared());
        QVERIFY(image->reducedDecode().isNull());
    }
}

void TLImageTest::smallerRendersReduceWhileDecoding()
{
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(400, 300), TypeRegistry::jpegType), false);
    QVERIFY(image);
    // A render at full size first: what follows smaller still decodes reduced, instead of
    // resizing a whole decode.
    QVERIFY(!image->copyCGImageWithSize(Size{400, 300}, {}, {}, {}, false, TLImage::FillWhite, 0).isNull());
    // The renders in this test run in the order 400, 100, 40 and 200 pixels wide, and each check
    // on reducedDecode depends on the ones before it. Moving a render changes what is kept at that
    // point.
    const QImage quarter = rendered(*image, {}, Size{100, 75});
    compareCorners(quarter, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
    QCOMPARE(image->reducedDecode().width(), 100);
    QVERIFY(image->cachedImage().isNull());

    // A smaller render reuses the reduced decode; a larger one decodes again and keeps that.
    const QByteArray thumbnail = image->thumbnailJPEGDataWithSize(Size{40, 30}, {}, nullptr, 0.7f);
    QCOMPARE(TLImage::imageWithData(thumbnail, false)->naturalSize(), (Size{40, 30}));
    // The kept decode is 100 pixels wide, which is enough for a width of 40. Had the thumbnail
    // decoded for itself, this would no longer be 100.
    QCOMPARE(image->reducedDecode().width(), 100);
    // Called for its effect on the kept decode; the picture it returns is not needed. 200 pixels
    // cannot be had from 100 without loss of detail, so a new decode takes the old one's place.
    rendered(*image, {}, Size{200, 150});
    QCOMPARE(image->reducedDecode().width(), 200);
}

void TLImageTest::drawingThroughAShrinkingPainterRendersItsPixels()
{
    // A window's coarse picture: the whole image into a rectangle of its size in points, on a
    // painter that scales it to a quarter. Rendered at the painter's pixels it comes from a
    // reduced decode; at the rectangle's points it would be a full-size render of regions.
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(400, 300), TypeRegistry::pngType), false);
    QVERIFY(image);
    QImage drawn(100, 75, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is read. The context is declared after the
        // painter it uses, so it is destroyed first.
        QPainter painter(&drawn);
        painter.scale(0.25, 0.25);
        platform::GraphicsContext context(painter, 300);
        // The painter's scale is included: 400 x 0.25 = 100 and 300 x 0.25 = 75 pixels.
        QCOMPARE(TLImage::pixelRectIn(Rect(0, 0, 400, 300), context).size, (Size{100, 75}));
        image->drawInRect(Rect(0, 0, 400, 300), Rect(0, 0, 400, 300), &context);
    }
    // A width of 100 shows that the decode was chosen for the painter's pixels. Going by the
    // rectangle's 400 points would have left no reduced decode.
    QCOMPARE(image->reducedDecode().width(), 100);
    QVERIFY(!image->regionsArePrepared());
    compareCorners(drawn, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
}

void TLImageTest::largePicturesDecodeOnAWorker_data()
{
    QTest::addColumn<Rect>("destination");
    QTest::addColumn<Rect>("source");
    QTest::addColumn<bool>("reduced");
    // Source and destination are the same size, so no reduction is possible and the part is read
    // as a region. In the next row the whole picture is halved, which calls for a reduced decode.
    QTest::newRow("a part at actual size") << Rect(0, 0, 100, 80) << Rect(150, 100, 100, 80) << false;
    QTest::newRow("the whole, smaller") << Rect(0, 0, 200, 150) << Rect(0, 0, 400, 300) << true;
}

void TLImageTest::largePicturesDecodeOnAWorker()
{
    QFETCH(Rect, destination);
    QFETCH(Rect, source);
    QFETCH(bool, reduced);
    const qint64 prompt = TLImage::promptDecodePixels();
    // The picture has 400 x 300 = 120,000 pixels, far above this limit, so it is treated as large
    // from the moment it is loaded.
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    const std::shared_ptr<TLImage> image = TLImage::imageWithData(encoded(quadrants(400, 300), TypeRegistry::pngType), false);
    QVERIFY(image);
    // Small pictures are decoded while drawing.
    TLImage::setPromptDecodePixels(400 * 300);
    // A pixel count equal to the limit still counts as small. The answer changes without reloading
    // the image, so the limit is looked up when the question is asked.
    QVERIFY(!image->drawWouldWait(destination, source));
    TLImage::setPromptDecodePixels(1000);
    QVERIFY(image->drawWouldWait(destination, source));

    bool done = false;
    // The callback writes to a local variable by reference, so the test has to stay in this
    // function until it has run, which the wait below sees to.
    const platform::OperationPtr preparation = image->preparationToDraw(destination, source, [&done] { done = true; });
    QVERIFY(preparation);
    platform::OperationQueue queue;
    queue.addOperation(preparation);
    // QTRY_VERIFY processes events while it polls, so a callback that arrives through this
    // thread's event loop can still be delivered. A plain QVERIFY here would be reached too early.
    QTRY_VERIFY(done);
    QVERIFY(!image->drawWouldWait(destination, source));
    // Once the decode is there, no operation is returned at all, so callers must allow for a null
    // one before adding it to a queue.
    QVERIFY(!image->preparationToDraw(destination, source, {}));
    // Each way decodes only what it stands for: a prepared decode for regions is not shrunk
    // again for a reduced copy, as that would read the whole picture a second time.
    QCOMPARE(image->regionsArePrepared(), !reduced);
    QCOMPARE(!image->reducedDecode().isNull(), reduced);
}

void TLImageTest::largePicturesAreCheckedByTheirFirstDecode_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Rect>("source");
    QTest::addColumn<bool>("decodes");
    const QByteArray png = encoded(quadrants(400, 300), TypeRegistry::pngType);
    // The header survives the cut, so the size can still be read and the damage shows only when
    // the pixels are decoded.
    const QByteArray cut = png.left(png.size() * 3 / 4);
    const Rect whole(0, 0, 400, 300);
    const Rect part(150, 100, 100, 80);
    // The window's first decode is a reduced one for a fitted picture, the whole picture for
    // one at actual size: either reads all of the data.
    QTest::newRow("intact, fitted") << png << whole << true;
    QTest::newRow("intact, actual size") << png << part << true;
    QTest::newRow("cut short, fitted") << cut << whole << false;
    QTest::newRow("cut short, actual size") << cut << part << false;
    QTest::newRow("wrong checksum, fitted") << pngWithBadChecksum() << whole << false;
    // A JPEG whose bytes would prove it whole is not read through for that either: the first
    // decode reads them all the same (and a picture just saved is opened on the main thread).
    QTest::newRow("JPEG, intact, fitted") << encoded(quadrants(400, 300), TypeRegistry::jpegType) << whole << true;
}

void TLImageTest::largePicturesAreCheckedByTheirFirstDecode()
{
    QFETCH(QByteArray, contents);
    QFETCH(Rect, source);
    QFETCH(bool, decodes);
    const qint64 prompt = TLImage::promptDecodePixels();
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    QTemporaryDir folder;
    // The name ends in .png for every row, the JPEG one included, so that row also shows that the
    // contents decide the type and not the extension.
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    // Checked now unless asked otherwise, and also when asked but small enough to decode
    // while drawing.
    QCOMPARE(bool(TLImage::imageWithContentsOfURL(path, true)), decodes);
    TLImage::setPromptDecodePixels(400 * 300);
    // With the limit at 120,000 the 400 x 300 pictures count as small, so WithFirstDecode puts
    // nothing off: a damaged file is refused during loading, just as in the call before.
    QCOMPARE(bool(TLImage::imageWithContentsOfURL(path, true, TLImage::PixelCheck::WithFirstDecode)), decodes);
    TLImage::setPromptDecodePixels(1000);

    // For a large picture this call succeeds even when the file is damaged. A non-null result
    // therefore says no more than that the header was accepted.
    const std::shared_ptr<TLImage> image = TLImage::imageWithContentsOfURL(path, true, TLImage::PixelCheck::WithFirstDecode);
    QVERIFY(image);
    // Its size comes from the header.
    const QVariantMap header = platform::ImageSource::fromData(contents).properties(0);
    QCOMPARE(image->naturalSize(), (Size{header.value(ImageProperties::pixelWidth).toDouble(),
                                         header.value(ImageProperties::pixelHeight).toDouble()}));
    QVERIFY(!image->pixelsAreChecked());
    // Neither checked nor failed is the undecided state. Code that asks only whether the check
    // failed would take such a picture for a good one.
    QVERIFY(!image->pixelCheckFailed());
    // Nothing draws before the check, not even from a decode that covers the drawing.
    const Rect destination(0, 0, source.size.width / 2, source.size.height / 2);
    QVERIFY(image->drawWouldWait(destination, source));

    bool done = false;
    const platform::OperationPtr preparation = image->preparationToDraw(destination, source, [&done] { done = true; });
    QVERIFY(preparation);
    platform::OperationQueue queue;
    queue.addOperation(preparation);
    QTRY_VERIFY(done);
    // The check counts as done whether it passed or not. The result is in pixelCheckFailed, so the
    // two have to be read together.
    QVERIFY(image->pixelsAreChecked());
    QCOMPARE(image->pixelCheckFailed(), !decodes);
    // A picture that failed the check does not wait either. Otherwise its window would keep asking
    // for a preparation that cannot succeed.
    QCOMPARE(image->drawWouldWait(destination, source), false);
}

void TLImageTest::headerFailuresAreRefusedAtOnce()
{
    // What the header tells needs no decode: such a picture is refused whatever the check.
    const qint64 prompt = TLImage::promptDecodePixels();
    // The limit is lowered so that the picture falls under the rules for large ones, where
    // WithFirstDecode would otherwise put the pixel check off until the first drawing.
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngClaiming(100000, 100000));
    file.close();
    // The claimed 100,000 x 100,000 pixels can be judged from the header alone, so the load
    // returns null here and no image in the undecided state is handed out.
    QVERIFY(!TLImage::imageWithContentsOfURL(path, true, TLImage::PixelCheck::WithFirstDecode));
}
