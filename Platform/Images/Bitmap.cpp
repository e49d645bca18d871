/*
 * Holds decoded pixels as a libvips image in memory and converts them to and from QImage. New
 * pixels, whether from a QImage, a crop or a caller's libvips image, pass through
 * adoptVipsImage(), which brings them to 8-bit grey, RGB or CMYK, renders them into memory and
 * strips metadata. The other methods rely on that form and tell the colour model from the
 * interpretation and band count. An ICC profile stays attached to the image, so it survives
 * cropping and can be passed on to Qt. An empty bitmap has no image and answers with zeros, None
 * or empty values.
 */
#include "Platform/Images/Bitmap.h"

#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/PixelRect.h"
#include "Platform/Images/VipsObjects.h"

#include <QColorSpace>
#include <QImage>

namespace platform {

namespace {

// Metadata a decoder attaches that must not travel with the pixels: our destination writes
// metadata from property dictionaries only, and orientation is applied, or not, on purpose.
// libvips also keeps parsed Exif as one field per tag ("exif-ifd3-GPSLatitude"...) and its
// savers rebuild Exif from those, so every "exif-" field goes with the blocks.
void stripMetadata(VipsImage *image)
{
    // The list holds copies of the names, so fields can be removed while walking it.
    gchar **fields = vips_image_get_fields(image);
    for (gchar **field = fields; field && *field; ++field) {
        const QByteArray name(*field);
        if (name.startsWith("exif-") || name == "xmp-data" || name == "iptc-data" || name == VIPS_META_ORIENTATION)
            vips_image_remove(image, *field);
    }
    g_strfreev(fields);
}

bool isCMYK(VipsImage *image)
{
    // CMYK needs its own test because, going by the band count alone, four bands would pass for
    // RGB with alpha.
    return vips_image_get_interpretation(image) == VIPS_INTERPRETATION_CMYK && image->Bands >= 4;
}

// Brings any decoded image to 8-bit grey, RGB or CMYK.
VipsImage *normalised(VipsImage *in)
{
    VipsImage *out = nullptr;
    int result = 0;
    if (isCMYK(in)) {
        // Already in the right form: the extra reference gives the caller one to release, just as
        // a newly made image would.
        if (in->BandFmt == VIPS_FORMAT_UCHAR)
            return static_cast<VipsImage *>(g_object_ref(in));
        // With the shift, 16-bit values keep their high byte, so 32768 becomes 128; a plain cast
        // would clip everything above 255 to 255.
        result = vips_cast_uchar(in, &out, "shift", in->BandFmt == VIPS_FORMAT_USHORT, nullptr);
    } else {
        const VipsInterpretation kind = vips_image_get_interpretation(in);
        // One band, or two when there is alpha. Untagged multiband images of that size count as
        // grey as well; everything else goes to sRGB.
        const bool grey = in->Bands <= 2
            && (kind == VIPS_INTERPRETATION_B_W || kind == VIPS_INTERPRETATION_GREY16
                || kind == VIPS_INTERPRETATION_MULTIBAND);
        const VipsInterpretation target = grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
        if (kind == target && in->BandFmt == VIPS_FORMAT_UCHAR)
            return static_cast<VipsImage *>(g_object_ref(in));
        result = vips_colourspace(in, &out, target, nullptr);
        if (result == 0 && out->BandFmt != VIPS_FORMAT_UCHAR) {
            VipsImage *cast = nullptr;
            result = vips_cast_uchar(out, &cast, nullptr);
            // The intermediate image is released whether or not the cast worked; on failure the
            // result code makes the function return null.
            g_object_unref(out);
            out = cast;
        }
    }
    return result == 0 ? out : nullptr;
}

} // namespace

int Bitmap::width() const
{
    return m_image ? m_image->Xsize : 0;
}

int Bitmap::height() const
{
    return m_image ? m_image->Ysize : 0;
}

bool Bitmap::hasAlpha() const
{
    return m_image && vips_image_hasalpha(m_image.get());
}

ColorSpace::Model Bitmap::model() const
{
    if (!m_image)
        return ColorSpace::Model::None;
    if (isCMYK(m_image.get()))
        return ColorSpace::Model::CMYK;
    return m_image->Bands <= 2 ? ColorSpace::Model::Gray : ColorSpace::Model::RGB;
}

QByteArray Bitmap::iccProfile() const
{
    const void *data = nullptr;
    size_t length = 0;
    // Asking for the type first keeps a missing profile from leaving a libvips error behind.
    if (!m_image || !vips_image_get_typeof(m_image.get(), VIPS_META_ICC_NAME)
        || vips_image_get_blob(m_image.get(), VIPS_META_ICC_NAME, &data, &length) != 0)
        return {};
    // The blob belongs to the image, so the bytes are copied out.
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

QImage Bitmap::toImage() const
{
    if (!m_image)
        return {};
    // A reference of its own, so that replacing it with a converted image below leaves the
    // bitmap's image alone.
    VipsImagePtr image(static_cast<VipsImage *>(g_object_ref(m_image.get())));
    const bool greyOnly = model() == ColorSpace::Model::Gray && !hasAlpha();
    // CMYK and grey with alpha have no matching format below. Through sRGB, two-band grey with
    // alpha becomes four-band RGBA.
    if (!greyOnly && model() != ColorSpace::Model::RGB) {
        VipsImage *rgb = nullptr;
        if (vips_colourspace(image.get(), &rgb, VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
            ImageLibrary::takeError();
            return {};
        }
        image.reset(rgb);
    }
    QImage::Format format = QImage::Format_Grayscale8;
    if (image->Bands == 3)
        format = QImage::Format_RGB888;
    else if (image->Bands == 4)
        format = QImage::Format_RGBA8888;
    else if (image->Bands != 1)
        return {};
    size_t length = 0;
    void *pixels = vips_image_write_to_memory(image.get(), &length);
    if (!pixels) {
        ImageLibrary::takeError();
        return {};
    }
    // libvips packs rows tightly while QImage aligns them to four bytes, so rows are copied one by
    // one: five RGB pixels take 15 bytes here but 16 in the QImage.
    const qsizetype rowBytes = qsizetype(image->Xsize) * image->Bands;
    QImage result(image->Xsize, image->Ysize, format);
    if (!result.isNull()) {
        for (int y = 0; y < image->Ysize; ++y)
            memcpy(result.scanLine(y), static_cast<const uchar *>(pixels) + y * rowBytes, size_t(rowBytes));
        // A profile is used only if the pixels were not converted above; a CMYK profile would
        // misdescribe the sRGB values made from it.
        const QByteArray icc = model() == ColorSpace::Model::RGB ? iccProfile() : QByteArray();
        const QColorSpace space = icc.isEmpty() ? QColorSpace(QColorSpace::SRgb) : QColorSpace::fromIccProfile(icc);
        if (space.isValid() && format != QImage::Format_Grayscale8)
            result.setColorSpace(space);
    }
    // The buffer is ours to free, even when the QImage could not be allocated and a null image is
    // returned.
    g_free(pixels);
    return result;
}

Bitmap Bitmap::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    ImageLibrary::ensureInitialised();
    QImage converted;
    int bands = 0;
    VipsInterpretation interpretation = VIPS_INTERPRETATION_sRGB;
    // Grey with alpha falls to the next branch and is stored as RGBA.
    if (image.isGrayscale() && !image.hasAlphaChannel()) {
        converted = image.convertToFormat(QImage::Format_Grayscale8);
        bands = 1;
        interpretation = VIPS_INTERPRETATION_B_W;
    } else if (image.hasAlphaChannel()) {
        // This format is not premultiplied, matching the straight alpha libvips works with.
        converted = image.convertToFormat(QImage::Format_RGBA8888);
        bands = 4;
    } else {
        converted = image.convertToFormat(QImage::Format_RGB888);
        bands = 3;
    }
    const qsizetype rowBytes = qsizetype(converted.width()) * bands;
    // Drops QImage's row padding, since libvips takes the memory as one unbroken run of pixels.
    QByteArray packed(rowBytes * converted.height(), Qt::Uninitialized);
    for (int y = 0; y < converted.height(); ++y)
        memcpy(packed.data() + y * rowBytes, converted.constScanLine(y), size_t(rowBytes));
    // The copying variant is needed because packed is gone once this method returns.
    VipsImage *vipsImage = vips_image_new_from_memory_copy(packed.constData(), size_t(packed.size()),
                                                           converted.width(), converted.height(),
                                                           bands, VIPS_FORMAT_UCHAR);
    if (!vipsImage) {
        ImageLibrary::takeError();
        return {};
    }
    // Raw memory carries no colour meaning. With this set, normalised() finds the image already in
    // its target form and does not convert it.
    vipsImage->Type = interpretation;
    const QByteArray icc = bands > 1 && image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    if (!icc.isEmpty())
        vips_image_set_blob_copy(vipsImage, VIPS_META_ICC_NAME, icc.constData(), size_t(icc.size()));
    return adoptVipsImage(vipsImage);
}

Bitmap Bitmap::cropped(const Rect &imageRect) const
{
    const QRect rows = rowOrderPixelRect(imageRect, QSize(width(), height()));
    if (rows.isEmpty())
        return {};
    // The whole image was asked for, so no extraction is needed.
    if (rows == QRect(0, 0, width(), height()))
        return *this;
    VipsImage *area = nullptr;
    if (vips_extract_area(m_image.get(), &area, rows.x(), rows.y(), rows.width(), rows.height(), nullptr) != 0) {
        ImageLibrary::takeError();
        return {};
    }
    // Adopting renders the area into memory of its own, so a small crop does not keep the full
    // image alive.
    return adoptVipsImage(area);
}

_VipsImage *Bitmap::newVipsReference() const
{
    // The caller owns the returned reference and must release it; an empty bitmap gives null.
    return m_image ? static_cast<VipsImage *>(g_object_ref(m_image.get())) : nullptr;
}

Bitmap Bitmap::adoptVipsImage(_VipsImage *image, QString *message)
{
    // Takes over the caller's reference on every path, failures included, so the caller must not
    // release it afterwards.
    VipsImagePtr owned(image);
    // A null image gives an empty bitmap and leaves message untouched.
    if (!owned)
        return {};
    VipsImagePtr converted(normalised(owned.get()));
    // libvips evaluates lazily, so errors in the operations behind the image may first appear
    // here; the check below covers both this step and the normalising.
    VipsImagePtr memory(converted ? vips_image_copy_memory(converted.get()) : nullptr);
    if (!memory) {
        const QString text = ImageLibrary::takeError();
        if (message)
            *message = text;
        return {};
    }
    // The copy in memory is ours alone, so removing fields never touches an image the
    // operation cache may hand to someone else.
    stripMetadata(memory.get());
    Bitmap bitmap;
    bitmap.m_image = std::shared_ptr<VipsImage>(memory.release(), GObjectRelease());
    return bitmap;
}

} // namespace platform
