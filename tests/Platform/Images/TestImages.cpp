/*
 * Makes the pictures and files that the image and movie tests feed to the code under test, and
 * compares the pictures that come back. Valid files come from ImageDestination, libvips or Qt's
 * PDF writer. Damaged ones are put together byte by byte around pngChunk, so that exactly one
 * thing is wrong with them. The libvips helpers share one path: pageStrip builds a tall image,
 * savedStrip runs a saver on it, and saved turns the C buffer into a QByteArray.
 */
#include "tests/Platform/Images/TestImages.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageLibrary.h"

#include <vips/vips.h>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace tl::test {

QImage quadrants(int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // With an odd size the right and bottom quadrants take the extra pixel: a width of 5 splits
    // into 2 and 3.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    QPainter painter(&image);
    // A new QImage holds undefined pixels. Source mode replaces them, where the default mode would
    // blend the half-transparent red with whatever was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, halfWidth, halfHeight, withAlpha ? QColor(255, 0, 0, 128) : QColor(Qt::red));
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, Qt::green);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, Qt::blue);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, Qt::yellow);
    return image;
}

QColor cornerColor(const QImage &image, Corner corner)
{
    // One pixel in from the edge, where lossy codecs ring least.
    const int x = (corner == TopLeft || corner == BottomLeft) ? 1 : image.width() - 2;
    const int y = (corner == TopLeft || corner == TopRight) ? 1 : image.height() - 2;
    return image.pixelColor(x, y);
}

// Compares channel by channel, alpha included, so one channel that is too far off is enough for
// false.
bool nearlyEqual(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

double meanDifference(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return 255;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    // scaled() stretches to the first picture's size without keeping proportions, so both loops
    // can use the same coordinates. RGB32 leaves alpha out of the comparison.
    const QImage right = b.scaled(a.size()).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * left.width() * left.height());
}

// Returns an empty array when encoding fails, after logging the reason.
QByteArray encoded(const QImage &image, const QString &type, const QVariantMap &properties)
{
    platform::ImageDestination destination(type);
    destination.setQuality(0.95);
    destination.setProperties(properties);
    platform::Error error;
    const QByteArray data = destination.data(platform::Bitmap::fromImage(image), &error);
    if (data.isEmpty())
        qWarning() << "encoding" << type << "failed:" << error.localizedDescription();
    return data;
}

namespace {

// A tall grey image whose pages are the given height, each a different level.
VipsImage *pageStrip(int pages, int width, int height)
{
    platform::ImageLibrary::ensureInitialised();
    QByteArray pixels(qsizetype(width) * height * pages, 0);
    // The level must fit a byte, which holds for pages 0 to 2; a fourth page's 300 would wrap to
    // 44.
    for (int page = 0; page < pages; ++page)
        memset(pixels.data() + qsizetype(page) * width * height, page * 100, size_t(width) * height);
    // The pixels are copied, so the image may outlive the local array. The caller owns the
    // reference.
    VipsImage *image = vips_image_new_from_memory_copy(pixels.constData(), size_t(pixels.size()), width,
                                                       height * pages, 1, VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_B_W;
    // The savers read this field to split the strip: 3 pages of height 20 are stored as one image
    // 60 high.
    vips_image_set_int(image, "page-height", height);
    return image;
}

// Takes over the saver's buffer: its bytes are copied and it is freed with g_free. On failure the
// libvips error text is cleared, or it would be added to the next failure's message.
QByteArray saved(int result, void *buffer, size_t length)
{
    if (result != 0) {
        qWarning() << vips_error_buffer();
        vips_error_clear();
        return {};
    }
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

using StripSaver = int (*)(VipsImage *, void **, size_t *, ...);

QByteArray savedStrip(StripSaver save, int pages, int width, int height)
{
    VipsImage *image = pageStrip(pages, width, height);
    void *buffer = nullptr;
    size_t length = 0;
    // The null pointer ends the saver's variable list of options and must stay even though none
    // are given.
    const int result = save(image, &buffer, &length, nullptr);
    // The encoded buffer does not depend on the image, which can go before the result is looked
    // at.
    g_object_unref(image);
    return saved(result, buffer, length);
}

} // namespace

QByteArray multiPageTiff(int pages, int width, int height)
{
    return savedStrip(vips_tiffsave_buffer, pages, width, height);
}

QByteArray animatedGif(int frames, int width, int height)
{
    return savedStrip(vips_gifsave_buffer, frames, width, height);
}

QByteArray cmykJpeg(int width, int height)
{
    platform::ImageLibrary::ensureInitialised();
    QByteArray pixels(qsizetype(width) * height * 4, char(40));
    VipsImage *image = vips_image_new_from_memory_copy(pixels.constData(), size_t(pixels.size()), width, height, 4,
                                                       VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_CMYK;
    void *buffer = nullptr;
    size_t length = 0;
    const int result = vips_jpegsave_buffer(image, &buffer, &length, nullptr);
    g_object_unref(image);
    return saved(result, buffer, length);
}

QByteArray multiPagePdf(int pages)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch a painter unit is one point, and without margins the filled rectangle
    // covers the whole page.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    for (int page = 0; page < pages; ++page) {
        // The size must be set before the page begins: begin() starts the first page and newPage()
        // the later ones, with the size in force then.
        writer.setPageSize(QPageSize(QSizeF(100 + 50 * page, 80), QPageSize::Point));
        if (page == 0)
            painter.begin(&writer);
        else
            writer.newPage();
        painter.fillRect(QRectF(0, 0, writer.width(), writer.height()), QColor(page * 100, page * 100, page * 100));
    }
    // Ending the painter finishes the document; before that `data` would be an incomplete PDF.
    painter.end();
    return data;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &body)
{
    QByteArray chunk(4, 0);
    qToBigEndian(quint32(body.size()), chunk.data());
    chunk += type + body;
    // The checksum covers type and body but not the length, which counts the body alone. An empty
    // body thus gives a chunk of 12 bytes.
    const QByteArray crcInput = type + body;
    QByteArray crc(4, 0);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size()))), crc.data());
    return chunk + crc;
}

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// A well-formed PNG of width x height RGB pixels around the given image data.
QByteArray pngAround(quint32 width, quint32 height, const QByteArray &idat)
{
    // The three last header bytes, for compression, filter and interlacing, stay 0.
    QByteArray header(13, 0);
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits per component
    header[9] = 2; // RGB
    return pngSignature + pngChunk("IHDR", header) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

} // namespace

// The claimed size appears in the header alone, so the file is 65 bytes long whatever it claims: 8
// + 25 + 20 + 12.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    return pngAround(width, height, QByteArray::fromHex("789c030000000001"));
}

QByteArray gifClaiming(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("0100010000 0000"); // a 1 x 1 screen, no colour table
    gif += ',';
    QByteArray frame(9, 0);
    // The frame's left and top come first and stay 0; GIF stores width and height after them, low
    // byte first.
    qToLittleEndian(width, frame.data() + 4);
    qToLittleEndian(height, frame.data() + 6);
    gif += frame;
    gif += QByteArray::fromHex("0200"); // code size 2, then no data at all
    gif += ';';
    return gif;
}

QByteArray pngWithBadChecksum()
{
    QByteArray png = encoded(quadrants(40, 30), QStringLiteral("public.png"));
    const qsizetype idat = png.indexOf("IDAT");
    if (idat < 0)
        return {};
    const quint32 length = qFromBigEndian<quint32>(png.constData() + idat - 4);
    // XOR with a value other than 0 is sure to change the byte. The chunk's checksum is left as it
    // was and so no longer matches.
    png[idat + 4 + length / 2] = char(png[idat + 4 + length / 2] ^ 0x5a);
    return png;
}

QByteArray pngWithBrokenDeflate()
{
    // A zlib header, then a final deflate block of the reserved type 3.
    return pngAround(40, 30, QByteArray::fromHex("789c07") + QByteArray(16, char(0xff)));
}

} // namespace tl::test
