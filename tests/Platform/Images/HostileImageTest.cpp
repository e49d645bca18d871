#include "tests/Platform/Images/HostileImageTest.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Images/JpegStructure.h"
#include "Platform/Images/PdfStructure.h"
#include "tests/Platform/Images/TestImages.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

#include <vips/vips.h>


using platform::ImageError;
using platform::ImageSource;
using namespace tl::test;

namespace {

QByteArray bmpClaiming(qint32 width, qint32 height)
{
    QByteArray bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian(quint32(54), bmp.data() + 10); // pixel data offset
    qToLittleEndian(quint32(40), bmp.data() + 14); // header size
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    qToLittleEndian(quint16(1), bmp.data() + 26);
    qToLittleEndian(quint16(24), bmp.data() + 28);
    return bmp;
}

// Whatever the bytes, the source either refuses them or decodes them; every refusal is one of
// our errors.
void exercise(const QByteArray &data)
{
    platform::Error error;
    const ImageSource source = ImageSource::fromData(data, &error);
    if (source.isNull()) {
        QCOMPARE(error.domain(), ImageError::domain);
        return;
    }
    QVERIFY(source.count() >= 1);
    for (int index = 0; index < std::min(source.count(), 2); ++index)
        source.properties(index);
    // What passes validation decodes: an image that opens can be drawn.
    const bool valid = source.validate(0);
    for (const bool reduced : {false, true}) {
        platform::Error decodeError;
        const platform::Bitmap bitmap = reduced ? source.thumbnail(0, 16, true, &decodeError) : source.image(0, &decodeError);
        if (bitmap.isNull())
            QCOMPARE(decodeError.domain(), ImageError::domain);
        else
            QVERIFY(bitmap.width() > 0 && bitmap.height() > 0);
        if (valid)
            QVERIFY2(!bitmap.isNull(), qPrintable(decodeError.localizedDescription()));
    }
}

// Smooth waves of colour, changing in every block, as a photograph's sky or skin does.
QImage waves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(int(127 + 120 * std::sin(x / 20.0)), int(127 + 120 * std::cos(y / 15.0)),
                                x * 255 / width));
    return image;
}

// A JPEG with Huffman tables made for its own data, as editors write them: its shortest codes,
// all zero bits, are its commonest ones (an unchanged average, the end of a block), so zeros
// decode as picture without any complaint from libjpeg.
QByteArray optimisedJpeg(const QImage &image)
{
    VipsImage *pixels = platform::Bitmap::fromImage(image).newVipsReference();
    void *buffer = nullptr;
    size_t length = 0;
    const int result =
        vips_jpegsave_buffer(pixels, &buffer, &length, "Q", 90, "optimize_coding", TRUE, nullptr);
    g_object_unref(pixels);
    if (result != 0) {
        vips_error_clear();
        return {};
    }
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

// The first `kept` bytes of a file, then zeros to its length.
QByteArray paddedAfter(const QByteArray &data, qsizetype kept)
{
    return data.left(kept) + QByteArray(data.size() - kept, 0);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

void HostileImageTest::badInput_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray jpeg = encoded(quadrants(64, 64), QStringLiteral("public.jpeg"));
    const QByteArray png = encoded(quadrants(64, 64), QStringLiteral("public.png"));
    const QByteArray tiff = multiPageTiff(2, 64, 64);
    const QByteArray bmp = encoded(quadrants(64, 64), QStringLiteral("com.microsoft.bmp"));
    QTest::newRow("text") << QByteArray("This is not a picture at all.");
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("JPEG header only") << jpeg.left(20);
    QTest::newRow("truncated PNG") << png.left(png.size() / 2);
    QTest::newRow("PNG signature only") << png.left(8);
    QTest::newRow("truncated TIFF") << tiff.left(tiff.size() / 3);
    QTest::newRow("truncated BMP") << bmp.left(bmp.size() / 2);
    QTest::newRow("BMP with a negative width") << bmpClaiming(-5, 5) + QByteArray(100, 0);
    QTest::newRow("GIF signature only") << QByteArray("GIF89a");
    // Formats only libvips' disallowed loaders read.
    QTest::newRow("PPM") << QByteArray("P6\n2 2\n255\n") + QByteArray(12, char(200));
    QTest::newRow("XPM") << QByteArray("/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n");
}

void HostileImageTest::badInput()
{
    QFETCH(QByteArray, data);
    platform::Error error;
    const ImageSource source = ImageSource::fromData(data, &error);
    if (!source.isNull())
        QVERIFY(source.image(0, &error).isNull());
    QCOMPARE(error.domain(), ImageError::domain);
    QVERIFY(error.code() == ImageError::Unreadable || error.code() == ImageError::DecodeFailed);
}

void HostileImageTest::hugeImagesAreRefusedBeforeDecoding()
{
    for (const QByteArray &data : {pngClaiming(100000, 100000), bmpClaiming(100000, 100000) + QByteArray(64, 0)}) {
        const ImageSource source = ImageSource::fromData(data);
        QVERIFY(!source.isNull());
        platform::Error error;
        QVERIFY(source.image(0, &error).isNull());
        QCOMPARE(error.code(), qint64(ImageError::TooLarge));
        QVERIFY(source.thumbnail(0, 100, true, &error).isNull());
        QCOMPARE(error.code(), qint64(ImageError::TooLarge));
    }
    // Just within the limit the header is accepted; the missing pixels then fail the decode.
    QVERIFY(!ImageSource::fromData(pngClaiming(40000, 25000)).properties(0).isEmpty());
}

void HostileImageTest::validationFindsWhatWouldNotDecode_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code"); // 0: the image decodes
    // What the check tells without a decode.
    QTest::addColumn<ImageSource::QuickCheck>("quick");
    using Quick = ImageSource::QuickCheck;
    // Large enough that half of each file is past its header.
    const QByteArray jpeg = encoded(quadrants(400, 300), QStringLiteral("public.jpeg"));
    const QByteArray png = encoded(quadrants(400, 300), QStringLiteral("public.png"));
    platform::ImageDestination progressiveJpeg(QStringLiteral("public.jpeg"));
    progressiveJpeg.setProgressive(true);
    const QByteArray progressive = progressiveJpeg.data(platform::Bitmap::fromImage(quadrants(400, 300)));
    QTest::newRow("JPEG") << jpeg << 0 << Quick::Decodes;
    QTest::newRow("PNG") << png << 0 << Quick::NeedsDecode;
    QTest::newRow("BMP") << encoded(quadrants(64, 48), QStringLiteral("com.microsoft.bmp")) << 0 << Quick::Decodes;
    QTest::newRow("GIF") << animatedGif(2, 30, 20) << 0 << Quick::NeedsDecode;
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2) << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("JPEG without its last byte") << jpeg.chopped(1) << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("progressive JPEG") << progressive << 0 << Quick::NeedsDecode;
    QTest::newRow("truncated progressive JPEG")
        << progressive.left(progressive.size() * 2 / 3) << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("truncated PNG") << png.left(png.size() * 3 / 4) << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("PNG data with a wrong checksum") << pngWithBadChecksum() << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("PNG data that does not inflate") << pngWithBrokenDeflate() << int(ImageError::DecodeFailed) << Quick::NeedsDecode;
    QTest::newRow("PNG claiming 100,000 x 100,000") << pngClaiming(100000, 100000) << int(ImageError::TooLarge) << Quick::Fails;
    // 600 million pixels: within the limit as one image, beyond it with the decoder's canvas.
    QTest::newRow("26-byte GIF claiming 24,000 x 25,000") << gifClaiming(24000, 25000) << int(ImageError::TooLarge) << Quick::Fails;
}

void HostileImageTest::validationFindsWhatWouldNotDecode()
{
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(ImageSource::QuickCheck, quick);
    const ImageSource source = ImageSource::fromData(data);
    QVERIFY(!source.isNull());
    QVERIFY(source.properties(0).value(platform::ImageProperties::pixelWidth).toLongLong() > 0);
    platform::Error quickError;
    QCOMPARE(source.quickCheck(0, &quickError), quick);
    if (quick == ImageSource::QuickCheck::Fails)
        QCOMPARE(quickError.code(), qint64(code));
    platform::Error error;
    QCOMPARE(source.validate(0, &error), code == 0);
    if (code != 0) {
        QCOMPARE(error.domain(), ImageError::domain);
        QCOMPARE(error.code(), qint64(code));
        // A decode says the same, and the GIF is refused before its canvas is made.
        QVERIFY(source.image(0).isNull());
        // A reduced decode of any size is the check that a quick look cannot make.
        QVERIFY(source.thumbnail(0, 1024, false).isNull());
    }
}

void HostileImageTest::jpegStructure_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("completeSingleScan");
    const QByteArray jpeg = encoded(quadrants(64, 48), QStringLiteral("public.jpeg"));
    platform::ImageDestination progressiveJpeg(QStringLiteral("public.jpeg"));
    progressiveJpeg.setProgressive(true);
    QByteArray garbled = jpeg;
    garbled[garbled.size() - 40] = char(0x5a); // inside the scan: garbles pixels, decodes
    QTest::newRow("baseline") << jpeg << true;
    QTest::newRow("baseline with its scan garbled") << garbled << true;
    QTest::newRow("baseline with bytes after its end") << jpeg + QByteArray(10, 'x') << true;
    QTest::newRow("baseline without its end") << jpeg.chopped(2) << false;
    QTest::newRow("baseline cut in its header") << jpeg.left(100) << false;
    QTest::newRow("progressive") << progressiveJpeg.data(platform::Bitmap::fromImage(quadrants(64, 48))) << false;
    QTest::newRow("PNG") << encoded(quadrants(8, 8), QStringLiteral("public.png")) << false;
}

void HostileImageTest::jpegStructure()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, completeSingleScan);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(platform::JpegStructure::isCompleteSingleScan(buffer), completeSingleScan);
    // What it passes, the decoder decodes.
    if (completeSingleScan)
        QVERIFY(!ImageSource::fromData(data).image(0).isNull());
}

void HostileImageTest::picturesBeforeAHugeHole_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("decodes");
    const QByteArray jpeg = encoded(quadrants(200, 150), QStringLiteral("public.jpeg"));
    platform::ImageDestination progressiveJpeg(QStringLiteral("public.jpeg"));
    progressiveJpeg.setProgressive(true);
    const QByteArray progressive = progressiveJpeg.data(platform::Bitmap::fromImage(quadrants(200, 150)));
    // libjpeg looks for the marker after this segment through the zeros that follow.
    QTest::newRow("JPEG signature and JFIF header")
        << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) << false << false;
    // Its first scan ends in the zeros; the next one is looked for through them.
    QTest::newRow("truncated progressive JPEG") << progressive.left(progressive.size() / 2) << true << false;
    // Nothing past a picture's end is read: whole pictures followed by zeros still decode.
    QTest::newRow("JPEG") << jpeg << true << true;
    QTest::newRow("progressive JPEG") << progressive << true << true;
    QTest::newRow("PNG signature and header") << pngClaiming(200, 150).left(33) << false << false;
    // Zeros decode as picture data until the scan has all its blocks: they are not read, and
    // the file fails as the file cut short does.
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2) << true << false;
    // A PDF reader that finds no list of objects at the end looks for them through the file.
    QTest::newRow("PDF header") << QByteArray("%PDF-1.4\n") << false << false;
    QTest::newRow("PDF header and a first object")
        << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") << false << false;
}

void HostileImageTest::jpegCutShortAndPadded_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("whole"); // it decodes whole; otherwise it fails as one cut short
    const QImage picture = waves(256, 192);
    const QByteArray optimised = optimisedJpeg(picture);
    const QByteArray standard = encoded(picture, QStringLiteral("public.jpeg"));
    platform::ImageDestination progressiveJpeg(QStringLiteral("public.jpeg"));
    progressiveJpeg.setProgressive(true);
    const QByteArray progressive = progressiveJpeg.data(platform::Bitmap::fromImage(picture));
    // A quarter of the scan is there.
    const auto quarter = [](const QByteArray &data) {
        const qsizetype scan = data.indexOf("\xff\xda");
        return scan + (data.size() - scan) / 4;
    };
    QTest::newRow("cut short") << optimised.left(quarter(optimised)) << false;
    QTest::newRow("cut short and padded") << paddedAfter(optimised, quarter(optimised)) << false;
    QTest::newRow("cut short near its end and padded")
        << paddedAfter(optimised, optimised.size() - 200) << false;
    QTest::newRow("standard tables, cut short and padded")
        << paddedAfter(standard, quarter(standard)) << false;
    QTest::newRow("progressive, cut short and padded")
        << paddedAfter(progressive, quarter(progressive)) << false;
    QTest::newRow("whole") << optimised << true;
    QTest::newRow("zeros after its end") << optimised + QByteArray(5000, 0) << true;
    QTest::newRow("stray bytes after its end") << optimised + QByteArray("\r\nxx\xff") << true;
    QTest::newRow("stray bytes and zeros after its end")
        << optimised + QByteArray("junk") + QByteArray(300, 0) << true;
    QTest::newRow("progressive") << progressive << true;
    QTest::newRow("progressive with zeros after its end") << progressive + QByteArray(5000, 0) << true;
}

void HostileImageTest::jpegCutShortAndPadded()
{
    // What a failed download or a copy to a full disk leaves: the file's first part, then zeros
    // to its full length. It opens as a file cut short does, and its pixels fail alike, instead
    // of the zeros showing as grey or smeared stripes.
    QFETCH(QByteArray, data);
    QFETCH(bool, whole);
    QVERIFY(!data.isEmpty());
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.jpg"));
    QVERIFY(writeFile(path, data));
    platform::Error error;
    const ImageSource source = ImageSource::fromFile(path, &error);
    QVERIFY2(!source.isNull(), qPrintable(error.localizedDescription()));
    QCOMPARE(source.properties(0).value(platform::ImageProperties::pixelWidth).toInt(), 256);
    QCOMPARE(source.validate(0, &error), whole);
    if (!whole)
        QCOMPARE(error.code(), qint64(ImageError::DecodeFailed));
    for (const int side : {0, 64}) {
        platform::Error decodeError;
        const platform::Bitmap bitmap =
            side ? source.thumbnail(0, side, false, &decodeError) : source.image(0, &decodeError);
        QCOMPARE(!bitmap.isNull(), whole);
        if (whole)
            QVERIFY(meanDifference(bitmap.toImage(), waves(256, 192)) < 8);
        else
            QCOMPARE(decodeError.code(), qint64(ImageError::DecodeFailed));
    }
}

void HostileImageTest::pdfCrossReferenceAtEnd_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readable");
    const QByteArray pdf = multiPagePdf(1);
    const auto withOffset = [&pdf](const QByteArray &offset) {
        const qsizetype keyword = pdf.lastIndexOf("startxref");
        const qsizetype number = pdf.indexOf('\n', keyword) + 1;
        return pdf.left(number) + offset + pdf.mid(pdf.indexOf('\n', number));
    };
    QTest::newRow("PDF") << pdf << true;
    QTest::newRow("bytes after its end") << pdf + QByteArray("\r\n") + QByteArray(900, 'x') << true;
    QTest::newRow("zeros after its end") << pdf + QByteArray(900, 0) << true;
    // A list of objects kept in a stream, as PDF 1.5 allows.
    QTest::newRow("cross-reference stream")
        << pdf.left(pdf.lastIndexOf("startxref"))
               + "7 0 obj\n<< /Type /XRef >>\nstream\nendstream\nendobj\nstartxref\n"
               + QByteArray::number(pdf.lastIndexOf("startxref")) + "\n%%EOF\n"
        << true;
    QTest::newRow("more than a kilobyte after its end") << pdf + QByteArray(1100, 'x') << false;
    QTest::newRow("cut short") << pdf.left(pdf.size() * 2 / 3) << false;
    QTest::newRow("cut short and padded")
        << pdf.left(pdf.size() * 2 / 3) + QByteArray(pdf.size() / 3 + 1, 0) << false;
    QTest::newRow("list past the end") << withOffset(QByteArray::number(pdf.size() + 10)) << false;
    QTest::newRow("list at no list") << withOffset("0") << false;
    QTest::newRow("no number") << withOffset("") << false;
}

void HostileImageTest::pdfCrossReferenceAtEnd()
{
    // A PDF whose end does not say where its objects are listed is refused before its reader
    // looks for them through the whole file; one that does still shows its page.
    QFETCH(QByteArray, data);
    QFETCH(bool, readable);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(platform::PdfStructure::hasCrossReferenceAtEnd(buffer), readable);

    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.pdf"));
    QVERIFY(writeFile(path, data));
    platform::Error error;
    const ImageSource source = ImageSource::fromFile(path, &error);
    QCOMPARE(!source.isNull(), readable);
    if (readable)
        QVERIFY2(!source.thumbnail(0, 32, false, &error).isNull(), qPrintable(error.localizedDescription()));
    else
        QCOMPARE(error.code(), qint64(ImageError::Unreadable));
}

void HostileImageTest::picturesBeforeAHugeHole()
{
    // Files cut short and padded, or holes left by a download, hold a picture's first bytes
    // and then 20 GB of zeros that the file system does not store: they are refused or decoded
    // at once, without reading the zeros through.
    QFETCH(QByteArray, start);
    QFETCH(bool, opens);
    QFETCH(bool, decodes);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("holed.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(qint64(20) << 30));
    file.close();
    platform::Error error;
    const ImageSource source = ImageSource::fromFile(path, &error);
    QCOMPARE(!source.isNull(), opens);
    if (!opens) {
        QCOMPARE(error.code(), qint64(ImageError::Unreadable));
        QVERIFY(!error.localizedDescription().isEmpty());
        return;
    }
    QCOMPARE(source.validate(0, &error), decodes);
    const platform::Bitmap whole = source.image(0, &error);
    const platform::Bitmap thumbnail = source.thumbnail(0, 64, true, &error);
    QCOMPARE(!whole.isNull(), decodes);
    QCOMPARE(!thumbnail.isNull(), decodes);
    if (decodes)
        QVERIFY(meanDifference(whole.toImage(), quadrants(200, 150)) < 8);
    else
        QCOMPARE(error.code(), qint64(ImageError::DecodeFailed));
}

void HostileImageTest::jpegReadableLength_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readable"); // a length is told, and the whole file lies within it
    const QByteArray jpeg = encoded(quadrants(64, 48), QStringLiteral("public.jpeg"));
    // What libjpeg passes over between segments (here after the start of the image), within
    // bounds; beyond them the file is no JPEG.
    const auto between = [&jpeg](const QByteArray &bytes) { return jpeg.left(2) + bytes + jpeg.mid(2); };
    QTest::newRow("JPEG") << jpeg << true;
    QTest::newRow("a few stray bytes") << between(QByteArray(16, 0)) << true;
    QTest::newRow("a stuffed zero") << between(QByteArray("\xff\x00", 2)) << true;
    QTest::newRow("fill bytes") << between(QByteArray(100, char(0xff))) << true;
    QTest::newRow("70,000 stray bytes") << between(QByteArray(70000, 0)) << false;
    QTest::newRow("70,000 stuffed zeros") << between(QByteArray("\xff\x00", 2).repeated(35000)) << false;
    QTest::newRow("70,000 fill bytes") << between(QByteArray(70000, char(0xff))) << false;
    QTest::newRow("cut in its header") << jpeg.left(100) << false;
}

void HostileImageTest::jpegReadableLength()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, readable);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const std::optional<qint64> length = platform::JpegStructure::readableLength(buffer);
    QCOMPARE(length.has_value(), readable);
    if (readable)
        QVERIFY(*length >= data.size());
}

void HostileImageTest::mutatedFiles()
{
    const QVariantMap exif{{platform::ImageProperties::exifDictionary, QVariantMap{{"FNumber", 4.0}, {"UserComment", "x"}}},
                           {platform::ImageProperties::gpsDictionary, QVariantMap{{"Latitude", 10.5}, {"LatitudeRef", "N"}}}};
    const QList<QByteArray> originals{
        encoded(quadrants(24, 16), QStringLiteral("public.jpeg"), exif),
        encoded(quadrants(24, 16), QStringLiteral("public.png"), exif),
        encoded(quadrants(24, 16), QStringLiteral("com.microsoft.bmp")),
        animatedGif(2, 12, 8),
        multiPageTiff(2, 12, 8),
    };
    QRandomGenerator random(20261214);
    for (const QByteArray &original : originals) {
        QVERIFY(!original.isEmpty());
        for (int round = 0; round < 60; ++round) {
            QByteArray mutated = original;
            if (round % 5 == 4) {
                mutated.truncate(random.bounded(1, int(original.size())));
            } else {
                const int changes = random.bounded(1, 9);
                for (int i = 0; i < changes; ++i)
                    mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
            }
            exercise(mutated);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("mutation %1 of a %2-byte file").arg(round).arg(original.size())));
        }
    }
}
