#include "Platform/Images/ImageDestination.h"

#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/Jpeg2000Resolution.h"
#include "Platform/Images/VipsObjects.h"
#include "Platform/Types/TypeRegistry.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const QString bmpType = QLatin1String(ImageLibrary::bmpType);

constexpr double defaultDPI = 72.0;

double resolution(const QVariantMap &properties, const QString &key)
{
    const double dpi = properties.value(key).toDouble();
    return std::isfinite(dpi) && dpi > 0 ? dpi : defaultDPI;
}

bool hasMetadata(const QVariantMap &properties)
{
    for (const QString &key : {ImageProperties::exifDictionary, ImageProperties::tiffDictionary,
                               ImageProperties::gpsDictionary, ImageProperties::iptcDictionary}) {
        if (!properties.value(key).toMap().isEmpty())
            return true;
    }
    return false;
}

// Applies one libvips operation to the image in place; false (error pending) when it fails.
template <typename Operation>
bool apply(VipsImagePtr &image, Operation operation)
{
    VipsImage *out = nullptr;
    if (operation(image.get(), &out) != 0)
        return false;
    image.reset(out);
    return true;
}

} // namespace

ImageDestination::ImageDestination(const QString &type) : m_type(type) {}

QStringList ImageDestination::supportedTypes()
{
    return {TypeRegistry::jpegType, TypeRegistry::pngType, TypeRegistry::tiffType, TypeRegistry::gifType, TypeRegistry::jpeg2000Type, bmpType, TypeRegistry::pdfType};
}

bool ImageDestination::canStoreMetadata(const QString &type)
{
    return type == TypeRegistry::jpegType || type == TypeRegistry::tiffType || type == TypeRegistry::pngType || type == TypeRegistry::jpeg2000Type;
}

void ImageDestination::setQuality(double quality)
{
    m_quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.85;
}

void ImageDestination::setCompression(int code)
{
    m_compression = (code == TiffLZW || code == TiffPackBits) ? code : TiffNone;
}

QByteArray ImageDestination::encodeWithVips(const Bitmap &bitmap, QString *message) const
{
    ImageLibrary::ensureInitialised();
    VipsImagePtr image(bitmap.newVipsReference());
    const double pixelsPerMillimetreX = resolution(m_properties, ImageProperties::dpiWidth) / 25.4;
    const double pixelsPerMillimetreY = resolution(m_properties, ImageProperties::dpiHeight) / 25.4;
    bool ok = apply(image, [&](VipsImage *in, VipsImage **out) {
        return vips_copy(in, out, "xres", pixelsPerMillimetreX, "yres", pixelsPerMillimetreY, nullptr);
    });
    const bool perCentimetre = ImageProperties::resolutionPerCentimetre(m_properties);
    // The unit the picture came with, for JPEG's JFIF header (TIFF's is given below).
    if (ok)
        vips_image_set_string(image.get(), VIPS_META_RESOLUTION_UNIT, perCentimetre ? "cm" : "in");
    const bool keepsCMYK = m_type == TypeRegistry::jpegType || m_type == TypeRegistry::tiffType;
    if (ok && bitmap.model() == ColorSpace::Model::CMYK && !keepsCMYK) {
        ok = apply(image, [](VipsImage *in, VipsImage **out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    }
    if (ok && m_type == TypeRegistry::jpegType && vips_image_hasalpha(image.get())) {
        VipsArrayDouble *white = vips_array_double_newv(1, 255.0);
        ok = apply(image, [&](VipsImage *in, VipsImage **out) {
            return vips_flatten(in, out, "background", white, nullptr);
        });
        vips_area_unref(VIPS_AREA(white));
    }

    void *buffer = nullptr;
    size_t length = 0;
    int result = -1;
    const int quality = std::clamp(int(std::lround(m_quality * 100)), 1, 100);
    if (!ok) {
        result = -1;
    } else if (m_type == TypeRegistry::jpegType) {
        result = vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", quality, "interlace", m_progressive, nullptr);
    } else if (m_type == TypeRegistry::pngType) {
        result = vips_pngsave_buffer(image.get(), &buffer, &length, nullptr);
    } else if (m_type == TypeRegistry::tiffType) {
        const VipsForeignTiffCompression compression = m_compression == TiffLZW
            ? VIPS_FOREIGN_TIFF_COMPRESSION_LZW
            : m_compression == TiffPackBits ? VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS : VIPS_FOREIGN_TIFF_COMPRESSION_NONE;
        const VipsForeignTiffResunit unit = perCentimetre ? VIPS_FOREIGN_TIFF_RESUNIT_CM : VIPS_FOREIGN_TIFF_RESUNIT_INCH;
        result = vips_tiffsave_buffer(image.get(), &buffer, &length, "compression", compression, "resunit", unit,
                                      nullptr);
    } else if (m_type == TypeRegistry::gifType) {
        result = vips_gifsave_buffer(image.get(), &buffer, &length, nullptr);
    } else if (m_type == TypeRegistry::jpeg2000Type) {
        result = vips_jp2ksave_buffer(image.get(), &buffer, &length, "Q", quality, nullptr);
    }
    if (result != 0) {
        if (message)
            *message = ImageLibrary::takeError();
        return {};
    }
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

QByteArray ImageDestination::encodeWithQt(const Bitmap &bitmap, QString *message) const
{
    QImage image = bitmap.toImage();
    if (image.isNull()) {
        if (message)
            *message = QStringLiteral("The image could not be converted.");
        return {};
    }
    const double dpiX = resolution(m_properties, ImageProperties::dpiWidth);
    const double dpiY = resolution(m_properties, ImageProperties::dpiHeight);
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (m_type == bmpType) {
        image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(image)) {
            if (message)
                *message = writer.errorString();
            return {};
        }
        return data;
    }
    // PDF: one page exactly the size of the image at its resolution.
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Tessellaray"));
    const QSizeF points(image.width() * 72.0 / dpiX, image.height() * 72.0 / dpiY);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(int(std::lround(std::max(dpiX, dpiY))));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (message)
            *message = QStringLiteral("The PDF could not be started.");
        return {};
    }
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), image);
    painter.end();
    return data;
}

QByteArray ImageDestination::data(const Bitmap &bitmap, Error *error) const
{
    const auto fail = [&](ImageError::Code code, const QString &message) {
        if (error)
            *error = ImageError::make(code, message);
        return QByteArray();
    };
    if (!isSupported())
        return fail(ImageError::UnsupportedType, QStringLiteral("Images cannot be saved as %1.").arg(m_type));
    if (bitmap.isNull())
        return fail(ImageError::EncodeFailed, QStringLiteral("There is no image to save."));
    QString message;
    QByteArray encoded = (m_type == bmpType || m_type == TypeRegistry::pdfType) ? encodeWithQt(bitmap, &message)
                                                                   : encodeWithVips(bitmap, &message);
    if (encoded.isEmpty())
        return fail(ImageError::EncodeFailed, message);
    if (canStoreMetadata(m_type) && hasMetadata(m_properties)) {
        // The metadata states the resolution the encoder wrote.
        QVariantMap properties = m_properties;
        properties.insert(ImageProperties::dpiWidth, resolution(m_properties, ImageProperties::dpiWidth));
        properties.insert(ImageProperties::dpiHeight, resolution(m_properties, ImageProperties::dpiHeight));
        if (!ExifMetadata::write(encoded, properties, &message))
            return fail(ImageError::EncodeFailed, message);
    }
    // libvips writes no resolution into JPEG 2000 files: it goes into the header's box.
    if (m_type == TypeRegistry::jpeg2000Type
        && !Jpeg2000Resolution::write(encoded, resolution(m_properties, ImageProperties::dpiWidth),
                                      resolution(m_properties, ImageProperties::dpiHeight)))
        return fail(ImageError::EncodeFailed, QStringLiteral("The JPEG 2000 header could not be written."));
    return encoded;
}

bool ImageDestination::writeToFile(const QString &path, const Bitmap &bitmap, Error *error) const
{
    const QByteArray encoded = data(bitmap, error);
    if (encoded.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit()) {
        if (error)
            *error = ImageError::make(ImageError::WriteFailed, file.errorString(), path);
        return false;
    }
    return true;
}

} // namespace platform
