#include "Platform/Images/ImageSource.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Files/TrailingZeros.h"
#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/Jpeg2000Resolution.h"
#include "Platform/Images/JpegStructure.h"
#include "Platform/Images/PdfStructure.h"
#include "Platform/Images/PixelRect.h"
#include "Platform/Images/VipsObjects.h"
#include "Platform/Types/TypeRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

using VipsSourcePtr = VipsOwned<VipsSource>;

const QString bmpType = QLatin1String(ImageLibrary::bmpType);

void setError(Error *error, const Error &value)
{
    if (error)
        *error = value;
}

bool isBMP(const QByteArray &head)
{
    return head.startsWith("BM");
}

// What the loaders read of a file they may not read to its end: its first `length` bytes,
// past which it reads as ended.
struct LimitedRead
{
    int descriptor;
    gint64 length;
    gint64 position = 0;
};

gint64 readLimited(VipsSourceCustom *, void *buffer, gint64 size, LimitedRead *limited)
{
    const gint64 wanted = std::clamp<gint64>(limited->length - limited->position, 0, size);
    const qint64 got = RegularFile::readAt(limited->descriptor, buffer, wanted, limited->position);
    if (got > 0)
        limited->position += got;
    return got;
}

gint64 seekLimited(VipsSourceCustom *, gint64 offset, int whence, LimitedRead *limited)
{
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return -1;
    const gint64 from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? limited->position : limited->length;
    if (from + offset < 0)
        return -1;
    limited->position = from + offset;
    return limited->position;
}

// A source of the descriptor's first `length` bytes, read through a copy of the descriptor.
VipsSource *newLimitedSource(int descriptor, qint64 length)
{
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    VipsSourceCustom *source = vips_source_custom_new();
    auto *limited = new LimitedRead{copy, length};
    g_signal_connect(source, "seek", G_CALLBACK(seekLimited), limited);
    // The read handler goes with the source, and takes the copy and the state with it.
    g_signal_connect_data(
        source, "read", G_CALLBACK(readLimited), limited,
        [](gpointer data, GClosure *) {
            const auto *done = static_cast<LimitedRead *>(data);
            ::close(done->descriptor);
            delete done;
        },
        GConnectFlags(0));
    return VIPS_SOURCE(source);
}

// The file's first `length` bytes (all of it when length is negative), or the bytes.
VipsSource *newSource(const QString &path, const QByteArray &data, qint64 length)
{
    // libvips reads the descriptor checked here (a copy of it, kept while the source lives),
    // never the path: a pipe put there since it was checked cannot hold it, and a source of a
    // file name would open the name again whenever it reads after letting go of its file.
    if (!path.isEmpty()) {
        const RegularFile opened(path);
        if (!opened.isOpen())
            return nullptr;
        return length >= 0 ? newLimitedSource(opened.descriptor(), length)
                           : vips_source_new_from_descriptor(opened.descriptor());
    }
    return vips_source_new_from_memory(data.constData(), size_t(data.size()));
}

// The file or bytes opened with the loader of their type, which reads the header; null, with
// libvips' error pending, when that fails.
VipsImage *openImage(const QString &type, const QString &path, const QByteArray &data, qint64 length,
                     const QByteArray &options)
{
    VipsSourcePtr vipsSource(newSource(path, data, length));
    return vipsSource ? ImageLibrary::load(type, vipsSource.get(), options) : nullptr;
}

// Loader options for one image of the file. Truncated files are errors, not half pictures.
QByteArray loaderOptions(const QString &type, int index)
{
    QByteArray options("fail_on=truncated");
    if (ImageLibrary::typeHasPages(type))
        options += ",page=" + QByteArray::number(index);
    return options;
}

std::unique_ptr<QImageReader> bmpReader(const QString &path, const QByteArray &data, QBuffer &buffer)
{
    if (!path.isEmpty())
        return std::make_unique<QImageReader>(path, "bmp");
    buffer.setData(data);
    return std::make_unique<QImageReader>(&buffer, "bmp");
}

bool tooLarge(const QString &type, qint64 width, qint64 height)
{
    return ImageLibrary::pixelsHeldWhileDecoding(type, width, height) > ImageLibrary::maximumPixels;
}

const QString tooLargeMessage = QStringLiteral("The image has too many pixels.");

// The image's header read through the loader options, or null with the error set; also null
// when the image is over the pixel limit, so that nothing of such an image is ever decoded.
VipsImagePtr openCheckedHeader(const QString &path, const QByteArray &data, qint64 length, const QString &type,
                               const QByteArray &options, Error *error)
{
    VipsImagePtr header(openImage(type, path, data, length, options));
    if (!header) {
        setError(error, ImageError::make(ImageError::DecodeFailed, ImageLibrary::takeError(), path));
        return {};
    }
    if (tooLarge(type, header->Xsize, header->Ysize)) {
        setError(error, ImageError::make(ImageError::TooLarge, tooLargeMessage, path));
        return {};
    }
    return header;
}

// The longest side of the decode that tells whether an image decodes: small enough that JPEG
// and WebP decode at an eighth and PDF and SVG render tiny, and that no decode is kept.
constexpr int validationSide = 64;

// The file or the bytes, open for reading; null when the file cannot be opened.
std::unique_ptr<QIODevice> openedDevice(const QString &path, const QByteArray &data)
{
    std::unique_ptr<QIODevice> device;
    if (path.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(data);
        device = std::move(buffer);
    } else {
        device = std::make_unique<QFile>(path);
    }
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}

// What a BMP's header promises, checked before Qt reads it: Qt's reader fills the rows of a
// truncated file silently.
ImageError::Code bmpProblem(const QString &path, const QByteArray &data)
{
    QByteArray head = data.left(54);
    qint64 available = data.size();
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ImageError::Unreadable;
        head = file.read(54);
        available = file.size();
    }
    if (head.size() < 30)
        return ImageError::DecodeFailed;
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const qint64 offset = qFromLittleEndian<quint32>(bytes + 10);
    const qint64 headerSize = qFromLittleEndian<quint32>(bytes + 14);
    qint64 width = 0, height = 0, bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) { // the old OS/2 header
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (head.size() >= 34) {
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(bytes + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
        compression = qFromLittleEndian<quint32>(bytes + 30);
    }
    if (width <= 0 || height <= 0)
        return ImageError::DecodeFailed;
    if (tooLarge(bmpType, width, height))
        return ImageError::TooLarge;
    // Uncompressed rows (plain or with bit fields) have a known length.
    if ((compression == 0 || compression == 3) && bitsPerPixel > 0) {
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        if (offset + rowBytes * height > available)
            return ImageError::DecodeFailed;
    }
    return ImageError::Code(0);
}

Error bmpError(ImageError::Code problem, const QString &path)
{
    return ImageError::make(problem, problem == ImageError::TooLarge ? tooLargeMessage : QStringLiteral("The image data is damaged."),
                            path);
}

// The description of an ICC profile ('desc' tag, in its old text form or as the first record
// of a multi-localised one); null when the bytes do not hold one.
QString profileDescription(const QByteArray &icc)
{
    const auto u32 = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > icc.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(icc.constData() + at);
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    };
    const qsizetype tagCount = u32(128);
    for (qsizetype i = 0; i < tagCount && 132 + i * 12 + 12 <= icc.size(); ++i) {
        const qsizetype entry = 132 + i * 12;
        if (icc.mid(entry, 4) != "desc")
            continue;
        const qsizetype offset = u32(entry + 4);
        const qsizetype size = u32(entry + 8);
        if (offset <= 0 || size < 12 || offset > icc.size() || size > icc.size() - offset)
            return {};
        const QByteArray tag = icc.mid(offset, size);
        if (tag.startsWith("desc")) {
            const qsizetype length = u32(offset + 8);
            if (length <= 0 || length > size - 12)
                return {};
            return QString::fromLatin1(tag.mid(12, length)).section(QLatin1Char('\0'), 0, 0).trimmed();
        }
        if (tag.startsWith("mluc") && u32(offset + 8) > 0 && size >= 28) {
            const qsizetype length = u32(offset + 20);
            const qsizetype start = u32(offset + 24);
            if (start <= 0 || length <= 0 || start > size || length > size - start || length % 2)
                return {};
            QString text;
            for (qsizetype c = 0; c < length; c += 2)
                text.append(QChar(ushort(uchar(tag[start + c]) << 8 | uchar(tag[start + c + 1]))));
            return text.trimmed();
        }
        return {};
    }
    return {};
}

QString colorModel(VipsImage *image)
{
    switch (vips_image_get_interpretation(image)) {
    case VIPS_INTERPRETATION_CMYK:
        return ImageProperties::colorModelCMYK;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_LCH:
        return ImageProperties::colorModelLab;
    default:
        return image->Bands <= 2 ? ImageProperties::colorModelGray : ImageProperties::colorModelRGB;
    }
}

qint64 depth(VipsImage *image)
{
    int bits = 0;
    if (vips_image_get_typeof(image, "bits-per-sample") && vips_image_get_int(image, "bits-per-sample", &bits) == 0
        && bits > 0)
        return bits;
    return qint64(vips_format_sizeof(image->BandFmt)) * 8;
}

QVariantMap headerProperties(VipsImage *image, const QString &type)
{
    QVariantMap properties{
        {ImageProperties::pixelWidth, qint64(image->Xsize)},
        {ImageProperties::pixelHeight, qint64(image->Ysize)},
        {ImageProperties::hasAlpha, bool(vips_image_hasalpha(image))},
        {ImageProperties::isIndexed, type == QLatin1String("com.compuserve.gif")
                                         || vips_image_get_typeof(image, "palette-bit-depth") != 0},
        {ImageProperties::colorModel, colorModel(image)},
        {ImageProperties::depth, depth(image)},
    };
    // libvips reports 1 pixel per millimetre (25.4 dpi) for files that state no resolution;
    // those get no entry, so that readers fall back to their own default. A TIFF whose unit is
    // "None" states only the pixels' proportions, which libvips passes on as pixels per
    // millimetre without a unit: it has no physical size either.
    const bool hasUnit = vips_image_get_typeof(image, "resolution-unit") != 0;
    const bool unitless = type == TypeRegistry::tiffType && !hasUnit;
    if (!unitless && (hasUnit || image->Xres != 1.0 || image->Yres != 1.0)) {
        properties.insert(ImageProperties::dpiWidth, image->Xres * 25.4);
        properties.insert(ImageProperties::dpiHeight, image->Yres * 25.4);
    }
    int orientation = 0;
    if (vips_image_get_typeof(image, VIPS_META_ORIENTATION)
        && vips_image_get_int(image, VIPS_META_ORIENTATION, &orientation) == 0 && orientation >= 1
        && orientation <= 8)
        properties.insert(ImageProperties::orientation, qint64(orientation));
    const void *icc = nullptr;
    size_t length = 0;
    if (vips_image_get_typeof(image, VIPS_META_ICC_NAME)
        && vips_image_get_blob(image, VIPS_META_ICC_NAME, &icc, &length) == 0) {
        const QString name = profileDescription(QByteArray(static_cast<const char *>(icc), qsizetype(length)));
        if (!name.isEmpty())
            properties.insert(ImageProperties::profileName, name);
    }
    return properties;
}

QVariantMap bmpProperties(const QImage &image)
{
    QVariantMap properties{
        {ImageProperties::pixelWidth, qint64(image.width())},
        {ImageProperties::pixelHeight, qint64(image.height())},
        {ImageProperties::hasAlpha, image.hasAlphaChannel()},
        {ImageProperties::isIndexed, image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono},
        {ImageProperties::colorModel, image.isGrayscale() ? ImageProperties::colorModelGray : ImageProperties::colorModelRGB},
        {ImageProperties::depth, qint64(8)},
    };
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        properties.insert(ImageProperties::dpiWidth, image.dotsPerMeterX() * 0.0254);
        properties.insert(ImageProperties::dpiHeight, image.dotsPerMeterY() * 0.0254);
    }
    return properties;
}

// A JPEG decoded at an eighth, a quarter or half its size as its DCT allows, the most that
// still leaves its longest side at least `side`, then resampled to fit `side` x `side`: a
// larger decode shrunk further would cost several times as much for a reduced picture that
// looks the same. The size comes from the whole picture's, not from the reduced decode's,
// whose sides libjpeg rounds up.
VipsImage *reducedJpeg(const QString &path, const QByteArray &data, qint64 length, const QByteArray &loaderOptionText,
                       QSize whole, int side, bool applyOrientation)
{
    const int longest = std::max(whole.width(), whole.height());
    int shrink = 1;
    while (shrink < 8 && longest >= side * shrink * 2)
        shrink *= 2;
    const QByteArray options = loaderOptionText + ",access=sequential" + (shrink > 1 ? ",shrink=" + QByteArray::number(shrink) : QByteArray());
    VipsImagePtr image(openImage(TypeRegistry::jpegType, path, data, length, options));
    if (!image)
        return nullptr;
    const double scale = std::min(1.0, double(side) / longest);
    const int width = std::max(1, int(std::lround(whole.width() * scale)));
    const int height = std::max(1, int(std::lround(whole.height() * scale)));
    if (width != image->Xsize || height != image->Ysize) {
        VipsImage *resized = nullptr;
        if (vips_resize(image.get(), &resized, double(width) / image->Xsize, "vscale", double(height) / image->Ysize,
                        nullptr) != 0)
            return nullptr;
        image.reset(resized);
    }
    int orientation = 1;
    if (applyOrientation && vips_image_get_typeof(image.get(), VIPS_META_ORIENTATION)
        && vips_image_get_int(image.get(), VIPS_META_ORIENTATION, &orientation) == 0 && orientation > 1) {
        // Turning reads the rows out of order, which a decode in file order cannot give: the
        // reduced pixels are decoded first.
        image.reset(vips_image_copy_memory(image.get()));
        VipsImage *upright = nullptr;
        if (!image || vips_autorot(image.get(), &upright, nullptr) != 0)
            return nullptr;
        image.reset(upright);
    }
    return image.release();
}

// Any other picture reduced to fit `side` x `side` as libvips' thumbnail reduces it, from a
// decode that is already smaller where its loader can render smaller (WebP, PDF and SVG, to
// twice the size asked for, which the final resampling shrinks cleanly).
VipsImage *reducedImage(const QString &type, const QString &path, const QByteArray &data, qint64 length,
                        const QByteArray &loaderOptionText, QSize whole, int side, bool applyOrientation)
{
    QByteArray options = loaderOptionText + ",access=sequential";
    const int longest = std::max(whole.width(), whole.height());
    const bool rendersSmaller = type == QLatin1String("org.webmproject.webp") || type == QLatin1String("com.adobe.pdf")
                                || type == QLatin1String("public.svg-image");
    if (rendersSmaller && longest > side * 2)
        options += ",scale=" + QByteArray::number(2.0 * side / longest, 'g', 12);
    VipsImagePtr image(openImage(type, path, data, length, options));
    VipsImage *reduced = nullptr;
    if (!image || vips_thumbnail_image(image.get(), &reduced, side, "height", side, "size", VIPS_SIZE_DOWN, "no_rotate",
                                       !applyOrientation, nullptr) != 0)
        return nullptr;
    return reduced;
}

} // namespace

ImageSource ImageSource::fromFile(const QString &path, Error *error)
{
    // libvips opens the path itself afterwards: only a regular file gets that far.
    RegularFile opened(path);
    QFile file;
    if (!opened.isOpen()) {
        setError(error, ImageError::make(ImageError::Unreadable, opened.error().localizedDescription(), path));
        return {};
    }
    if (opened.size() == 0 || !opened.moveInto(file)) {
        setError(error, ImageError::make(ImageError::Unreadable, QStringLiteral("There is no image at this path."), path));
        return {};
    }
    ImageSource source;
    source.m_path = path;
    const QByteArray head = file.read(ImageLibrary::headerLength);
    const QString type = ImageLibrary::identifierForHeader(head);
    if (type == TypeRegistry::jpegType) {
        // libjpeg looks for each marker until it finds one: a JPEG header followed by a huge
        // run of zeros (a file cut short and padded, or a hole) would be read to its end.
        std::optional<qint64> length;
        if (file.seek(0))
            length = JpegStructure::readableLength(file);
        if (!length) {
            setError(error,
                     ImageError::make(ImageError::Unreadable, QStringLiteral("The JPEG header is damaged."), path));
            return {};
        }
        // The zeros a file cut short was padded with decode as picture data where they are
        // short codes, into flat or smeared stripes: they are not read, so that such a file
        // fails as the file cut short does. A whole picture's end marker comes before any
        // zeros that pad it, and the decoder stops there.
        const qint64 end = TrailingZeros::start(file.handle(), std::min(*length, opened.size()));
        if (end < opened.size())
            source.m_readableLength = end;
    } else if (type == TypeRegistry::pdfType && !PdfStructure::hasCrossReferenceAtEnd(file)) {
        // Its reader would rebuild the list of its objects by reading all of it, however long.
        const QString message = QStringLiteral("The PDF document is damaged or incomplete: its end does "
                                               "not say where its contents are.");
        setError(error, ImageError::make(ImageError::Unreadable, message, path));
        return {};
    }
    return source.open(head, error) ? source : ImageSource();
}

ImageSource ImageSource::fromData(const QByteArray &data, Error *error)
{
    if (data.isEmpty()) {
        setError(error, ImageError::make(ImageError::Unreadable, QStringLiteral("There is no image data.")));
        return {};
    }
    ImageSource source;
    source.m_data = data;
    return source.open(data.left(ImageLibrary::headerLength), error) ? source : ImageSource();
}

bool ImageSource::open(const QByteArray &head, Error *error)
{
    if (isBMP(head)) {
        QBuffer buffer;
        const std::unique_ptr<QImageReader> reader = bmpReader(m_path, m_data, buffer);
        if (!reader->canRead()) {
            setError(error, ImageError::make(ImageError::Unreadable, reader->errorString(), m_path));
            return false;
        }
        m_type = bmpType;
        m_count = 1;
        return true;
    }
    ImageLibrary::ensureInitialised();
    // The type comes from the first bytes alone, so what is no picture is refused without
    // libvips reading any of it.
    const QString type = ImageLibrary::identifierForHeader(head);
    VipsImagePtr header(type.isEmpty() ? nullptr : openImage(type, m_path, m_data, m_readableLength, {}));
    if (!header) {
        const QString message = ImageLibrary::takeError();
        setError(error, ImageError::make(ImageError::Unreadable,
                                         message.isEmpty() ? QStringLiteral("This is not an image we can read.") : message,
                                         m_path));
        return false;
    }
    m_type = type;
    m_count = ImageLibrary::typeHasPages(type) ? std::max(1, vips_image_get_n_pages(header.get())) : 1;
    return true;
}

QVariantMap ImageSource::properties(int index) const
{
    if (isNull() || index < 0 || index >= m_count)
        return {};
    if (m_type == bmpType) {
        if (bmpProblem(m_path, m_data) != 0)
            return {};
        QBuffer buffer;
        const std::unique_ptr<QImageReader> reader = bmpReader(m_path, m_data, buffer);
        const QImage image = reader->read();
        return image.isNull() ? QVariantMap() : bmpProperties(image);
    }
    VipsImagePtr header(openImage(m_type, m_path, m_data, m_readableLength, loaderOptions(m_type, index)));
    if (!header) {
        ImageLibrary::takeError();
        return {};
    }
    QVariantMap result = headerProperties(header.get(), m_type);
    // libvips reads no resolution from JPEG 2000 files: a box of their header holds it.
    if (m_type == TypeRegistry::jpeg2000Type && !result.contains(ImageProperties::dpiWidth)) {
        if (const std::unique_ptr<QIODevice> device = openedDevice(m_path, m_data)) {
            if (const std::optional<Size> dpi = Jpeg2000Resolution::read(*device)) {
                result.insert(ImageProperties::dpiWidth, dpi->width);
                result.insert(ImageProperties::dpiHeight, dpi->height);
            }
        }
    }
    if (m_type == TypeRegistry::jpegType) {
        if (const std::unique_ptr<QIODevice> device = openedDevice(m_path, m_data)) {
            if (QVariantMap jfif = JpegStructure::jfifProperties(*device); !jfif.isEmpty())
                result.insert(ImageProperties::jfifDictionary, jfif);
        }
    }
    // Exif, IPTC and GPS describe the first image of a file.
    if (index == 0)
        result.insert(m_path.isEmpty() ? ExifMetadata::readData(m_data) : ExifMetadata::readFile(m_path));
    return result;
}

Bitmap ImageSource::image(int index, const DecodeOptions &options, Error *error) const
{
    if (isNull() || index < 0 || index >= m_count) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The file has no image %1.").arg(index), m_path));
        return {};
    }
    if (m_type == bmpType) {
        if (const ImageError::Code problem = bmpProblem(m_path, m_data); problem != 0) {
            setError(error, bmpError(problem, m_path));
            return {};
        }
        QBuffer buffer;
        const std::unique_ptr<QImageReader> reader = bmpReader(m_path, m_data, buffer);
        QImage image = reader->read();
        if (image.isNull()) {
            setError(error, ImageError::make(ImageError::DecodeFailed, reader->errorString(), m_path));
            return {};
        }
        if (options.maxPixelSize > 0 && std::max(image.width(), image.height()) > options.maxPixelSize)
            image = image.scaled(options.maxPixelSize, options.maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return Bitmap::fromImage(image);
    }

    const QByteArray loaderOptionText = loaderOptions(m_type, index);
    VipsImagePtr header = openCheckedHeader(m_path, m_data, m_readableLength, m_type, loaderOptionText, error);
    if (!header)
        return {};

    VipsImage *decoded = nullptr;
    int result = 0;
    if (options.maxPixelSize > 0 && m_type == TypeRegistry::jpegType && header->Type != VIPS_INTERPRETATION_CMYK) {
        const QSize whole(header->Xsize, header->Ysize);
        header.reset();
        // CMYK pictures take the generic path below, which turns them into RGB.
        decoded = reducedJpeg(m_path, m_data, m_readableLength, loaderOptionText, whole, options.maxPixelSize,
                              options.applyOrientation);
        result = decoded ? 0 : -1;
    } else if (options.maxPixelSize > 0) {
        const QSize whole(header->Xsize, header->Ysize);
        header.reset();
        decoded = reducedImage(m_type, m_path, m_data, m_readableLength, loaderOptionText, whole, options.maxPixelSize,
                               options.applyOrientation);
        result = decoded ? 0 : -1;
    } else if (options.applyOrientation) {
        result = vips_autorot(header.get(), &decoded, nullptr);
    } else {
        decoded = header.release();
    }
    QString message;
    const Bitmap bitmap = result == 0 ? Bitmap::adoptVipsImage(decoded, &message) : Bitmap();
    if (bitmap.isNull()) {
        if (message.isEmpty())
            message = ImageLibrary::takeError();
        setError(error, ImageError::make(ImageError::DecodeFailed, message, m_path));
    }
    return bitmap;
}

bool ImageSource::validate(int index, Error *error) const
{
    const QuickCheck quick = quickCheck(index, error);
    if (quick != QuickCheck::NeedsDecode)
        return quick == QuickCheck::Decodes;
    // A reduced decode reads all of the image's data, so every damage a full decode would
    // stumble on shows here too; its few pixels are dropped at once.
    DecodeOptions options;
    options.maxPixelSize = validationSide;
    return !image(index, options, error).isNull();
}

ImageSource::QuickCheck ImageSource::quickCheck(int index, Error *error, QuickCheckReach reach) const
{
    if (isNull() || index < 0 || index >= m_count) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The file has no image %1.").arg(index), m_path));
        return QuickCheck::Fails;
    }
    if (m_type == bmpType) {
        // Qt's reader makes a picture of every BMP whose header it accepts; what it does not
        // notice is a file shorter than its header promises, or one too large.
        const ImageError::Code problem = bmpProblem(m_path, m_data);
        if (problem != 0)
            setError(error, bmpError(problem, m_path));
        return problem == 0 ? QuickCheck::Decodes : QuickCheck::Fails;
    }
    if (!openCheckedHeader(m_path, m_data, m_readableLength, m_type, loaderOptions(m_type, index), error))
        return QuickCheck::Fails;
    // A JPEG of one sequential scan that reaches its end decodes once its header reads (and
    // most JPEGs are such files): a pass over its bytes tells, at a small part of the cost of
    // even the smallest decode.
    // A file read only in part (longer than its picture can be, or ending in zeros) is left to
    // the decode, which stops where the part ends.
    if (m_type == TypeRegistry::jpegType && index == 0 && reach == QuickCheckReach::Data && m_readableLength < 0) {
        const std::unique_ptr<QIODevice> device = openedDevice(m_path, m_data);
        if (device && JpegStructure::isCompleteSingleScan(*device))
            return QuickCheck::Decodes;
    }
    return QuickCheck::NeedsDecode;
}

Bitmap ImageSource::thumbnail(int index, int maxPixelSize, bool applyOrientation, Error *error) const
{
    DecodeOptions options;
    options.maxPixelSize = std::max(1, maxPixelSize);
    options.applyOrientation = applyOrientation;
    return image(index, options, error);
}

Bitmap ImageSource::croppedImage(int index, const Rect &imageRect, int fitSide, Error *error) const
{
    if (isNull() || index < 0 || index >= m_count) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The file has no image %1.").arg(index), m_path));
        return {};
    }
    if (m_type == bmpType) {
        const Bitmap part = image(index, error).cropped(imageRect);
        if (part.isNull() && error && error->isNull())
            setError(error, ImageError::make(ImageError::DecodeFailed, QStringLiteral("The rectangle is outside the image."), m_path));
        return part;
    }
    const QByteArray loaderOptionText = loaderOptions(m_type, index);
    VipsImagePtr header = openCheckedHeader(m_path, m_data, m_readableLength, m_type, loaderOptionText, error);
    if (!header)
        return {};
    const QRect rows = rowOrderPixelRect(imageRect, QSize(header->Xsize, header->Ysize));
    if (rows.isEmpty()) {
        setError(error, ImageError::make(ImageError::DecodeFailed, QStringLiteral("The rectangle is outside the image."), m_path));
        return {};
    }
    // The largest shrink on load that leaves the part at least fitSide on the side that
    // decides its fitted size.
    int shrink = 1;
    if (m_type == TypeRegistry::jpegType && fitSide > 0) {
        const double spare = double(std::max(rows.width(), rows.height())) / double(fitSide);
        while (shrink < 8 && spare >= shrink * 2)
            shrink *= 2;
    }
    header.reset();
    const QByteArray options = loaderOptionText + ",access=sequential" + (shrink > 1 ? ",shrink=" + QByteArray::number(shrink) : QByteArray());
    VipsImagePtr loaded(openImage(m_type, m_path, m_data, m_readableLength, options));
    VipsImage *part = nullptr;
    const int left = rows.left() / shrink;
    const int top = rows.top() / shrink;
    // The bounds are checked before the clamps, which need a non-empty range.
    if (loaded && left < loaded->Xsize && top < loaded->Ysize) {
        const int width = std::clamp(rows.width() / shrink, 1, loaded->Xsize - left);
        const int height = std::clamp(rows.height() / shrink, 1, loaded->Ysize - top);
        if (vips_extract_area(loaded.get(), &part, left, top, width, height, nullptr) != 0)
            part = nullptr;
    }
    QString message;
    const Bitmap bitmap = part ? Bitmap::adoptVipsImage(part, &message) : Bitmap();
    if (bitmap.isNull()) {
        if (message.isEmpty())
            message = ImageLibrary::takeError();
        setError(error, ImageError::make(ImageError::DecodeFailed, message, m_path));
    }
    return bitmap;
}

ImageRegionReader ImageSource::regionReader(int index, Error *error) const
{
    if (isNull() || index < 0 || index >= m_count) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The file has no image %1.").arg(index), m_path));
        return {};
    }
    if (m_type == bmpType) {
        // Qt reads a BMP whole: that decode is the one regions come from.
        const Bitmap whole = image(index, error);
        return whole.isNull() ? ImageRegionReader() : ImageRegionReader(whole.newVipsReference(), m_path, {}, true);
    }
    const QByteArray options = loaderOptions(m_type, index) + ",access=random";
    VipsImagePtr header = openCheckedHeader(m_path, m_data, m_readableLength, m_type, options, error);
    if (!header)
        return {};
    return ImageRegionReader(header.release(), m_path, m_data, false);
}

VipsImage *ImageSource::newStreamingImage(int index, bool sequential, Error *error) const
{
    if (isNull() || index < 0 || index >= m_count || m_type == bmpType) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The file has no image %1.").arg(index), m_path));
        return nullptr;
    }
    const QByteArray options = loaderOptions(m_type, index) + (sequential ? ",access=sequential" : ",access=random");
    return openCheckedHeader(m_path, m_data, m_readableLength, m_type, options, error).release();
}

} // namespace platform
