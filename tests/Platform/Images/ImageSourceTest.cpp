/*
 * Checks how ImageSource recognises, describes and decodes pictures. Helpers build small files in
 * memory, byte by byte or with an encoder, so that a test knows beforehand which size, colour,
 * resolution or text must come back. The _data slots put such bytes, or the numbers to build them
 * from, into rows; the matching test opens the picture and compares its properties, image or
 * thumbnail with what the row expects. Colours are sampled at the corners or the centre, mostly
 * with a tolerance, because some of the codecs are lossy. The tests share no state.
 */
#include "tests/Platform/Images/ImageSourceTest.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Images/JpegStructure.h"
#include "tests/Platform/Images/TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <cmath>

#include <vips/vips.h>

using platform::ImageProperties;
using platform::ImageSource;
using namespace tl::test;

namespace {

// A 1 x 1 grey TIFF, uncompressed, little-endian, whose resolution is x and y per unit
// (ResolutionUnit 1 none, 2 inch, 3 centimetre), each a rational of denominator 100.
QByteArray tiffWithResolution(quint32 x, quint32 y, quint16 unit)
{
    // The explicit length keeps the zero byte, at which a plain string literal would end. The
    // layout is 8 bytes of header, 2 for the entry count, 11 entries of 12 bytes and 4 for the
    // next directory, so the rationals start at 146 and the pixel, after two rationals of 8 bytes,
    // at 162.
    QByteArray file("II*\0", 4);
    auto put16 = [&file](quint16 v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&put16](quint32 v) { put16(quint16(v & 0xFFFF)); put16(quint16(v >> 16)); };
    // Must equal the number of entry() calls below. The offsets of the rationals and of the pixel
    // are computed from it, so with a wrong count they would point at other bytes.
    constexpr quint16 entries = 11;
    const quint32 rationals = 8 + 2 + entries * 12 + 4;
    const quint32 pixel = rationals + 16;
    put32(8);
    put16(entries);
    // Writes one 12-byte directory entry with a count of one. Type 3 is a 16-bit value and fills
    // the first half of the four-byte field; type 4 is a 32-bit value. Type 5, a rational, does
    // not fit, so the field holds its offset in the file.
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(quint16(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    // TIFF wants the entries in ascending tag order, so a new one belongs at its place in the
    // sequence, not at the end.
    entry(256, 3, 1);             // ImageWidth
    entry(257, 3, 1);             // ImageLength
    entry(258, 3, 8);             // BitsPerSample
    entry(259, 3, 1);             // Compression: none
    entry(262, 3, 1);             // PhotometricInterpretation: black is zero
    entry(273, 4, pixel);         // StripOffsets
    entry(278, 3, 1);             // RowsPerStrip
    entry(279, 4, 1);             // StripByteCounts
    entry(282, 5, rationals);     // XResolution
    entry(283, 5, rationals + 8); // YResolution
    entry(296, 3, unit);          // ResolutionUnit
    // A next-directory offset of zero ends the chain, so the file has one page. The rationals
    // follow as numerator and denominator: 30000 over 100 is 300 per unit.
    put32(0);
    put32(x);
    put32(100);
    put32(y);
    put32(100);
    file.append(char(0x80));
    return file;
}

// How an image stored with an Exif orientation looks when shown upright.
QImage upright(const QImage &stored, int orientation)
{
    // A positive angle turns clockwise, since y points down in an image. Orientations 5 to 8
    // contain a quarter turn, so their width and height swap: 64 x 48 becomes 48 x 64.
    const QImage clockwise = stored.transformed(QTransform().rotate(90));
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    // A clockwise turn mirrored left to right exchanges x and y, which is a flip about the main
    // diagonal. Case 7 mirrors top to bottom instead and so flips about the other diagonal.
    case 5: return clockwise.mirrored(true, false);
    case 6: return clockwise;
    case 7: return clockwise.mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(-90));
    default: return stored;
    }
}

// Compares sizes first, so that corners are sampled on images of the same shape. A failed check
// returns from this helper but not from the calling test, which goes on to its next line with the
// failure recorded.
void compareCorners(const QImage &actual, const QImage &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight}) {
        const QColor a = cornerColor(actual, corner);
        const QColor e = cornerColor(expected, corner);
        QVERIFY2(nearlyEqual(a, e), qPrintable(QStringLiteral("corner %1: %2 instead of %3").arg(corner).arg(a.name(), e.name())));
    }
}

// One IPTC dataset: tag marker, record, number, 16-bit length, bytes.
QByteArray iptcDataset(quint8 record, quint8 number, const QByteArray &bytes)
{
    // The length is big-endian and leaves out the five header bytes: a Latin-1 name of 11 bytes
    // gets the length 00 0B and makes a dataset of 16 bytes.
    QByteArray dataset;
    dataset.append(char(0x1C)).append(char(record)).append(char(number));
    dataset.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xFF));
    return dataset + bytes;
}

// A JPEG whose IPTC block (in a Photoshop segment, as other programs write it) holds the
// datasets given, byte for byte.
QByteArray jpegWithIptc(const QByteArray &datasets)
{
    QByteArray resource("8BIM\x04\x04\0\0", 8); // resource 0x0404, empty name padded to even
    const quint32 size = quint32(datasets.size());
    // The 32-bit size is big-endian and counts the datasets without the padding byte, which is
    // appended afterwards when their length is odd.
    resource.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    resource.append(datasets);
    if (datasets.size() % 2)
        resource.append('\0');
    const QByteArray payload = QByteArray("Photoshop 3.0\0", 14) + resource;
    QByteArray segment("\xFF\xED", 2);
    // A segment's length counts its own two bytes but not the marker. For 16 bytes of datasets the
    // resource takes 28, the payload 42, and the length is 44. The field has 16 bits, so the
    // payload may not exceed 65533 bytes.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    segment.append(payload);
    QByteArray jpeg = encoded(quadrants(8, 8), QStringLiteral("public.jpeg"));
    return jpeg.insert(2, segment); // after the start-of-image marker
}

// Samples the centre pixel alone, which suits evenly filled pictures and stays away from their
// edges.
int grey(const QImage &image)
{
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

// Encodes a black picture directly with libvips. A failure gives an empty array, which
// typesToldByTheirFirstBytes() catches with its first check.
QByteArray webp(int width, int height)
{
    VipsImage *image = nullptr;
    void *buffer = nullptr;
    size_t length = 0;
    if (vips_black(&image, width, height, "bands", 3, nullptr) != 0)
        return {};
    const bool saved = vips_webpsave_buffer(image, &buffer, &length, nullptr) == 0;
    g_object_unref(image);
    // QByteArray copies the bytes, so the buffer that libvips allocated can be freed right
    // afterwards. g_free() also accepts the null pointer left when nothing was allocated.
    const QByteArray data = saved ? QByteArray(static_cast<const char *>(buffer), qsizetype(length)) : QByteArray();
    g_free(buffer);
    return data;
}

// The text passed in goes ahead of the element, so the caller decides how far into the file the
// svg tag begins.
QByteArray svg(const QByteArray &before)
{
    return before + R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60">)"
                    R"(<rect width="120" height="60" fill="#00f"/></svg>)";
}

} // namespace

void ImageSourceTest::orientation_data()
{
    QTest::addColumn<int>("orientation");
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("%d", orientation) << orientation;
}

// Reads the same stored picture as it is, turned on request, and turned while being reduced. The
// four quadrants differ in colour, so a wrong turn or a missing mirror shows at the corners.
void ImageSourceTest::orientation()
{
    QFETCH(int, orientation);
    const QImage stored = quadrants(64, 48);
    const QVariantMap properties{{ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), qint64(orientation)}}}};
    const ImageSource source = ImageSource::fromData(encoded(stored, QStringLiteral("public.jpeg"), properties));
    QVERIFY(!source.isNull());
    QCOMPARE(source.properties(0).value(ImageProperties::orientation).toInt(), orientation);
    // The size reported is that of the stored pixels: it stays 64 wide for orientations 5 to 8
    // too, although their upright picture is 48 wide.
    QCOMPARE(source.properties(0).value(ImageProperties::pixelWidth).toInt(), 64);

    compareCorners(source.image(0).toImage(), stored);
    ImageSource::DecodeOptions options;
    options.applyOrientation = true;
    compareCorners(source.image(0, options).toImage(), upright(stored, orientation));
    // The limit holds for the longer side of the upright picture: 64 x 48 gives 32 x 24, or 24 x
    // 32 after a quarter turn.
    compareCorners(source.thumbnail(0, 32, true).toImage(), upright(stored, orientation).scaled(32, 32, Qt::KeepAspectRatio));
    // Large enough that the reduced decode runs row by row, which turning must not depend on.
    const QImage large = quadrants(2000, 1500);
    const ImageSource largeSource = ImageSource::fromData(encoded(large, QStringLiteral("public.jpeg"), properties));
    compareCorners(largeSource.thumbnail(0, 800, true).toImage(), upright(large, orientation).scaled(800, 800, Qt::KeepAspectRatio));
}

void ImageSourceTest::multipleImages_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("pagesDifferInSize");
    QTest::newRow("TIFF pages") << multiPageTiff(3, 30, 20) << "public.tiff" << false;
    QTest::newRow("GIF frames") << animatedGif(3, 30, 20) << "com.compuserve.gif" << false;
    QTest::newRow("PDF pages") << multiPagePdf(3) << "com.adobe.pdf" << true;
}

void ImageSourceTest::multipleImages()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QFETCH(bool, pagesDifferInSize);
    const ImageSource source = ImageSource::fromData(data);
    QCOMPARE(source.type(), type);
    QCOMPARE(source.count(), 3);
    for (int index = 0; index < 3; ++index) {
        const QVariantMap properties = source.properties(index);
        const QImage image = source.image(index).toImage();
        // The PDF pages are 100, 150 and 200 wide, so there a size taken from the wrong page is
        // noticed as well.
        const QSize expected = pagesDifferInSize ? QSize(100 + 50 * index, 80) : QSize(30, 20);
        QCOMPARE(QSize(properties.value(ImageProperties::pixelWidth).toInt(), properties.value(ImageProperties::pixelHeight).toInt()),
                 expected);
        QCOMPARE(image.size(), expected);
        // The pages are filled with grey 0, 100 and 200. A tolerance of 4 allows for rounding in
        // decoding or rendering, yet can't hide a page returned in place of another.
        QVERIFY2(std::abs(grey(image) - index * 100) <= 4, qPrintable(QString::number(grey(image))));
    }
    // Indexes start at 0, so 3 is the first one past the end. Properties then come back empty and
    // the image null, with the reason in the error.
    QVERIFY(source.properties(3).isEmpty());
    platform::Error error;
    QVERIFY(source.image(3, &error).isNull());
    QCOMPARE(error.code(), qint64(platform::ImageError::NoSuchImage));
}

void ImageSourceTest::colourAndResolutionProperties()
{
    const QVariantMap plainPng = ImageSource::fromData(encoded(quadrants(8, 8, true), QStringLiteral("public.png"))).properties(0);
    QCOMPARE(plainPng.value(ImageProperties::hasAlpha).toBool(), true);
    QCOMPARE(plainPng.value(ImageProperties::colorModel).toString(), ImageProperties::colorModelRGB);
    QCOMPARE(plainPng.value(ImageProperties::depth).toInt(), 8);
    // Our destination writes 72 dpi when it is told nothing; other values travel.
    const QVariantMap dpi{{ImageProperties::dpiWidth, 300.0}, {ImageProperties::dpiHeight, 150.0}};
    const QVariantMap png = ImageSource::fromData(encoded(quadrants(8, 8), QStringLiteral("public.png"), dpi)).properties(0);
    // PNG stores whole pixels per metre: 300 dpi becomes 11811, which reads back as about
    // 299.9994, hence the rounding. Width and height differ so that swapped values would be
    // noticed.
    QCOMPARE(qRound(png.value(ImageProperties::dpiWidth).toDouble()), 300);
    QCOMPARE(qRound(png.value(ImageProperties::dpiHeight).toDouble()), 150);
    QCOMPARE(png.value(ImageProperties::hasAlpha).toBool(), false);

    QImage greyImage(8, 8, QImage::Format_Grayscale8);
    greyImage.fill(90);
    const QVariantMap grey = ImageSource::fromData(encoded(greyImage, QStringLiteral("public.png"))).properties(0);
    QCOMPARE(grey.value(ImageProperties::colorModel).toString(), ImageProperties::colorModelGray);

    // CMYK has to survive in both the properties and the decoded image, while toImage() must still
    // be able to make a QImage of it.
    const ImageSource cmyk = ImageSource::fromData(cmykJpeg(8, 8));
    QCOMPARE(cmyk.properties(0).value(ImageProperties::colorModel).toString(), ImageProperties::colorModelCMYK);
    QCOMPARE(cmyk.image(0).model(), platform::ColorSpace::Model::CMYK);
    QVERIFY(!cmyk.image(0).toImage().isNull());

    QCOMPARE(ImageSource::fromData(animatedGif(1, 4, 4)).properties(0).value(ImageProperties::isIndexed).toBool(), true);
}

namespace {

// The big-endian length includes its own two bytes but not the marker, so the 14 bytes of a JFIF
// body give a length of 16.
QByteArray jpegSegment(uchar marker, const QByteArray &body)
{
    const int length = int(body.size()) + 2;
    return QByteArray("\xff") + char(marker) + char(length >> 8) + char(length & 0xff) + body;
}

// Both densities are big-endian 16-bit numbers: 300 is written as 01 2C and 600 as 02 58. The two
// zero bytes at the end are the width and height of an embedded thumbnail, meaning there is none.
QByteArray jfifBody(char major, char minor, char unit, int x, int y)
{
    return QByteArray("JFIF\0", 5) + major + minor + unit + char(x >> 8) + char(x & 0xff) + char(y >> 8)
        + char(y & 0xff) + QByteArray(2, '\0');
}

} // namespace

// Rows with an empty map are inputs in which no JFIF header may be found.
void ImageSourceTest::jfifHeader_data()
{
    const QByteArray start("\xff\xd8");
    const QVariantMap perInch{{QStringLiteral("JFIFVersion"), QVariantList{qint64(1), qint64(2)}},
                              {QStringLiteral("DensityUnit"), qint64(1)},
                              {QStringLiteral("XDensity"), qint64(300)},
                              {QStringLiteral("YDensity"), qint64(600)}};
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariantMap>("jfif");
    QTest::newRow("first segment") << start + jpegSegment(0xe0, jfifBody(1, 2, 1, 300, 600)) << perInch;
    // JFXX segments carry the same marker, 0xE0, as JFIF ones, so the identifier in the body has
    // to decide, and the search must go on past segments that don't match.
    QTest::newRow("after an extension and Exif")
        << start + jpegSegment(0xe0, QByteArray("JFXX\0\x10", 6)) + jpegSegment(0xe1, "Exif") + jpegSegment(0xe0, jfifBody(1, 2, 1, 300, 600))
        << perInch;
    QTest::newRow("aspect ratio only")
        << start + jpegSegment(0xe0, jfifBody(1, 1, 0, 1, 1))
        << QVariantMap{{QStringLiteral("JFIFVersion"), QVariantList{qint64(1), qint64(1)}},
                       {QStringLiteral("DensityUnit"), qint64(0)},
                       {QStringLiteral("XDensity"), qint64(1)},
                       {QStringLiteral("YDensity"), qint64(1)}};
    // left() applies to the segment alone. It keeps the marker, the length and 8 bytes of the
    // body, so the data ends before the densities although the length promises them.
    QTest::newRow("cut short") << start + jpegSegment(0xe0, jfifBody(1, 2, 1, 300, 600)).left(12) << QVariantMap();
    // Here the length is truthful, but the body stops after the version, leaving no unit or
    // density to read.
    QTest::newRow("body too short") << start + jpegSegment(0xe0, QByteArray("JFIF\0\1\2", 7)) << QVariantMap();
    // Marker 0xDA begins the scan, where the search has to stop, so the well-formed header behind
    // it doesn't count.
    QTest::newRow("after the scan") << start + jpegSegment(0xda, "x") + jpegSegment(0xe0, jfifBody(1, 2, 1, 300, 600)) << QVariantMap();
    QTest::newRow("no JPEG") << QByteArray("\x89PNG") + jpegSegment(0xe0, jfifBody(1, 2, 1, 300, 600)) << QVariantMap();
}

void ImageSourceTest::jfifHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVariantMap, jfif);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(platform::JpegStructure::jfifProperties(buffer), jfif);

    // Through the image source: a JPEG with this header in front of its own segments reports
    // it; other types have none.
    if (jfif.isEmpty())
        return;
    QByteArray jpeg = encoded(quadrants(8, 8), QStringLiteral("public.jpeg"));
    const QVariantList version = jfif.value(ImageProperties::jfifVersion).toList();
    // Rebuilds the header from the expected map and inserts it behind the two-byte start marker.
    // Should the encoder have written a JFIF header too, this one comes first and is the one that
    // must be reported.
    jpeg.insert(2, jpegSegment(0xe0, jfifBody(char(version.value(0).toInt()), char(version.value(1).toInt()),
                                              char(jfif.value(ImageProperties::jfifDensityUnit).toInt()),
                                              jfif.value(ImageProperties::jfifXDensity).toInt(),
                                              jfif.value(ImageProperties::jfifYDensity).toInt())));
    QCOMPARE(ImageSource::fromData(jpeg).properties(0).value(ImageProperties::jfifDictionary).toMap(), jfif);
    const QVariantMap png = ImageSource::fromData(encoded(quadrants(8, 8), QStringLiteral("public.png"))).properties(0);
    QVERIFY(!png.contains(ImageProperties::jfifDictionary));
}

void ImageSourceTest::thumbnailSizes_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<int>("maxPixelSize");
    QTest::addColumn<QSize>("thumbnailSize");
    QTest::newRow("landscape") << QSize(400, 300) << 100 << QSize(100, 75);
    QTest::newRow("portrait") << QSize(300, 400) << 100 << QSize(75, 100);
    QTest::newRow("never enlarged") << QSize(50, 40) << 100 << QSize(50, 40);
    // Sizes a JPEG reaches by shrinking while it loads (by 8, by 2, by 4), then resampling.
    QTest::newRow("an eighth exactly") << QSize(1600, 1000) << 200 << QSize(200, 125);
    // Halving gives 500 x 300, and resampling by 0.6 then gives 300 x 180.
    QTest::newRow("a half, resampled") << QSize(1000, 600) << 300 << QSize(300, 180);
    // The longer side sets the scale: a quarter is 175 x 250, and resampling by 0.96 gives 168 x
    // 240.
    QTest::newRow("portrait, a quarter, resampled") << QSize(700, 1000) << 240 << QSize(168, 240);
}

void ImageSourceTest::thumbnailSizes()
{
    QFETCH(QSize, imageSize);
    QFETCH(int, maxPixelSize);
    QFETCH(QSize, thumbnailSize);
    // The expected size is the same for the three types, whichever way their pixels are loaded and
    // reduced.
    for (const QString &type : {QStringLiteral("public.jpeg"), QStringLiteral("public.png"), QStringLiteral("com.microsoft.bmp")}) {
        const ImageSource source = ImageSource::fromData(encoded(quadrants(imageSize.width(), imageSize.height()), type));
        const QImage thumbnail = source.thumbnail(0, maxPixelSize, false).toImage();
        QCOMPARE(thumbnail.size(), thumbnailSize);
        QVERIFY(nearlyEqual(cornerColor(thumbnail, BottomLeft), Qt::blue));
    }
}

void ImageSourceTest::files()
{
    QTemporaryDir folder;
    // The square brackets belong to the file name. libvips uses brackets after a name for load
    // options, so this path checks that they are taken literally.
    const QString jpegPath = folder.filePath(QStringLiteral("picture [1].jpg"));
    const QString bmpPath = folder.filePath(QStringLiteral("picture.jpg")); // a BMP under another name
    const QString emptyPath = folder.filePath(QStringLiteral("empty.png"));
    for (const auto &[path, data] : {std::pair{jpegPath, encoded(quadrants(20, 10), QStringLiteral("public.jpeg"))},
                                     std::pair{bmpPath, encoded(quadrants(20, 10), QStringLiteral("com.microsoft.bmp"))},
                                     std::pair{emptyPath, QByteArray()}}) {
        // The file closes at the end of each pass, which flushes it to disk before ImageSource
        // opens it below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    const ImageSource jpeg = ImageSource::fromFile(jpegPath);
    QCOMPARE(jpeg.type(), QStringLiteral("public.jpeg"));
    QVERIFY(nearlyEqual(cornerColor(jpeg.image(0).toImage(), TopRight), Qt::green));
    const ImageSource bmp = ImageSource::fromFile(bmpPath);
    QCOMPARE(bmp.type(), QStringLiteral("com.microsoft.bmp"));
    QCOMPARE(bmp.properties(0).value(ImageProperties::pixelWidth).toInt(), 20);
    // BMP is lossless here, so the colour must match exactly, whereas the JPEG above is compared
    // with a tolerance.
    QCOMPARE(cornerColor(bmp.image(0).toImage(), TopRight), QColor(Qt::green));

    // An empty file, a missing one and a folder fail alike: a null source and the same error code.
    for (const QString &path : {emptyPath, folder.filePath(QStringLiteral("missing.png")), folder.path()}) {
        platform::Error error;
        QVERIFY(ImageSource::fromFile(path, &error).isNull());
        QCOMPARE(error.domain(), platform::ImageError::domain);
        QCOMPARE(error.code(), qint64(platform::ImageError::Unreadable));
    }
}

void ImageSourceTest::typesToldByTheirFirstBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    // The expected type also steers the test: an empty one means that opening must fail, so no
    // thumbnail is tried.
    QTest::addColumn<QString>("type"); // null: refused as no picture
    const QSize size(120, 60);
    const QImage picture = quadrants(size.width(), size.height());
    QTest::newRow("JPEG") << encoded(picture, QStringLiteral("public.jpeg")) << "public.jpeg";
    QTest::newRow("PNG") << encoded(picture, QStringLiteral("public.png")) << "public.png";
    QTest::newRow("TIFF") << encoded(picture, QStringLiteral("public.tiff")) << "public.tiff";
    QTest::newRow("GIF") << animatedGif(1, size.width(), size.height()) << "com.compuserve.gif";
    QTest::newRow("JPEG 2000") << encoded(picture, QStringLiteral("public.jpeg-2000")) << "public.jpeg-2000";
    QTest::newRow("WebP") << webp(size.width(), size.height()) << "org.webmproject.webp";
    QTest::newRow("PDF") << multiPagePdf(1) << "com.adobe.pdf";
    QTest::newRow("SVG alone") << svg({}) << "public.svg-image";
    QTest::newRow("SVG after a byte-order mark, a declaration, a comment and a doctype")
        << svg("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- drawn by hand -->\n"
               "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n")
        << "public.svg-image";
    // The comment's 1200 spaces push the svg tag beyond byte 1024, and such a file is expected to
    // be refused although it is valid SVG.
    QTest::newRow("SVG element past the first kilobyte") << svg("<?xml version=\"1.0\"?>\n<!--" + QByteArray(1200, ' ') + "-->\n")
                                                        << QString();
    // The tag alone isn't enough: the text ahead of it is neither a declaration, a comment nor a
    // doctype.
    QTest::newRow("text that mentions <svg>") << QByteArray("\x01\x02binary, then <svg>") << QString();
    // These 8 bytes are the complete PNG signature, but no header chunk follows, so recognising
    // the signature must not suffice to open the file.
    QTest::newRow("a signature alone") << QByteArray("\x89PNG\r\n\x1a\n", 8) << QString();
}

void ImageSourceTest::typesToldByTheirFirstBytes()
{
    // Each allowed format opens with its own loader and still reduces; what begins as none of
    // them is refused as no picture.
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QVERIFY(!data.isEmpty());
    platform::Error error;
    const ImageSource source = ImageSource::fromData(data, &error);
    QCOMPARE(source.type(), type);
    if (type.isEmpty()) {
        QCOMPARE(error.code(), qint64(platform::ImageError::Unreadable));
        return;
    }
    const QImage thumbnail = source.thumbnail(0, 24, true, &error).toImage();
    QVERIFY2(!thumbnail.isNull(), qPrintable(error.localizedDescription()));
    // The rows' pictures don't need equal proportions for this check, since it looks at the longer
    // side: 120 x 60, for instance, becomes 24 x 12.
    QCOMPARE(std::max(thumbnail.width(), thumbnail.height()), 24);
}

void ImageSourceTest::tiffResolutionUnits_data()
{
    QTest::addColumn<QByteArray>("tiff");
    QTest::addColumn<double>("dpiWidth");
    QTest::addColumn<double>("dpiHeight");
    QTest::newRow("inch") << tiffWithResolution(30000, 15000, 2) << 300.0 << 150.0;
    // 11811 over 100 is 118.11 per centimetre, and times 2.54 that is 299.9994 per inch.
    QTest::newRow("centimetre") << tiffWithResolution(11811, 11811, 3) << 299.9994 << 299.9994;
    // No unit: the numbers give the pixels' proportions only, no physical size (0: no entry).
    QTest::newRow("none") << tiffWithResolution(30000, 30000, 1) << 0.0 << 0.0;
}

void ImageSourceTest::tiffResolutionUnits()
{
    QFETCH(QByteArray, tiff);
    QFETCH(double, dpiWidth);
    QFETCH(double, dpiHeight);
    const ImageSource source = ImageSource::fromData(tiff);
    QCOMPARE(source.type(), QStringLiteral("public.tiff"));
    const QVariantMap properties = source.properties(0);
    QCOMPARE(properties.value(ImageProperties::pixelWidth).toInt(), 1);
    // Presence is checked separately because a missing entry reads as 0.0, which the comparisons
    // below can't tell from a stored zero.
    QCOMPARE(properties.contains(ImageProperties::dpiWidth), dpiWidth > 0);
    QCOMPARE(properties.contains(ImageProperties::dpiHeight), dpiHeight > 0);
    QVERIFY(std::abs(properties.value(ImageProperties::dpiWidth).toDouble() - dpiWidth) < 0.001);
    QVERIFY(std::abs(properties.value(ImageProperties::dpiHeight).toDouble() - dpiHeight) < 0.001);
}

void ImageSourceTest::iptcTextEncodings_data()
{
    QTest::addColumn<QByteArray>("datasets");
    QTest::addColumn<QString>("expected");
    const QString name = QStringLiteral("Jos\u00E9 M\u00FCller");
    const QByteArray latin1("Jos\xE9 M\xFCller");
    const QByteArray utf8("Jos\xC3\xA9 M\xC3\xBCller");
    // Dataset 1:90 names the character set, and the escape sequence ESC % G stands for UTF-8. It
    // goes ahead of the text it applies to.
    const QByteArray saysUtf8 = iptcDataset(1, 90, QByteArray("\x1B%G"));
    // Without the coded character set, Latin-1 is the default (exiftool writes it), but
    // text that is valid UTF-8 is read as UTF-8.
    QTest::newRow("Latin-1, no character set") << iptcDataset(2, 5, latin1) << name;
    QTest::newRow("UTF-8, no character set") << iptcDataset(2, 5, utf8) << name;
    QTest::newRow("UTF-8, said so") << saysUtf8 + iptcDataset(2, 5, utf8) << name;
    // Windows programs write their own superset of Latin-1: typographic marks in 0x80-0x9F,
    // where Latin-1 has control characters. Its unassigned bytes stay as they are.
    QTest::newRow("Windows-1252, no character set")
        << iptcDataset(2, 5, QByteArray("Caf\xE9 \x96 \x93Nuit\x94 \x80\x85\x81"))
        << QStringLiteral("Caf\u00E9 \u2013 \u201CNuit\u201D \u20AC\u2026\u0081");
}

void ImageSourceTest::iptcTextEncodings()
{
    QFETCH(QByteArray, datasets);
    QFETCH(QString, expected);
    // Takes the datasets through a complete JPEG, so finding the Photoshop segment and its IPTC
    // resource is tested along with the decoding of the text.
    const QVariantMap iptc =
        ImageSource::fromData(jpegWithIptc(datasets)).properties(0).value(ImageProperties::iptcDictionary).toMap();
    // Dataset 2:5, which the rows fill, is reported under the key ObjectName.
    QCOMPARE(iptc.value(QStringLiteral("ObjectName")).toString(), expected);
}
