/*
 * Encodes pictures as JPEG, PNG, TIFF, GIF, JPEG 2000, BMP or PDF, either from a bitmap in memory
 * or streamed from an image source into a file. For bitmaps, data chooses the libvips or the Qt
 * encoder, then patches metadata and resolution into the finished bytes, which writeToFile stores.
 * writeEdited instead builds a lazy libvips pipeline of crop, turn, resize and colour conversion,
 * and pixels flow only when the encoder pulls them. Both libvips routes meet in encodeToTarget.
 * Quality, compression and properties set on the object beforehand steer the encoding.
 */
#include "Platform/Images/ImageDestination.h"

#include "Platform/Images/ExifMetadata.h"
#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Images/Jpeg2000Resolution.h"
#include "Platform/Images/PixelRect.h"
#include "Platform/Images/VipsObjects.h"
#include "Platform/Types/TypeRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

const QString bmpType = QLatin1String(ImageLibrary::bmpType);

constexpr double defaultDPI = 72.0;

// A missing or unreadable entry converts to 0 and so falls back to 72, as do negative, infinite
// and NaN values. Callers can therefore divide by the result.
double resolution(const QVariantMap &properties, const QString &key)
{
    const double dpi = properties.value(key).toDouble();
    return std::isfinite(dpi) && dpi > 0 ? dpi : defaultDPI;
}

// Only these four dictionaries count. Properties that hold nothing but a resolution give false,
// and the metadata step is then skipped.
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
    // On failure image keeps its old value. On success reset drops this reference to the input,
    // which libvips itself keeps alive for as long as the lazily computed output needs it.
    VipsImage *out = nullptr;
    if (operation(image.get(), &out) != 0)
        return false;
    image.reset(out);
    return true;
}

// A transform that only turns by quarter turns and mirrors (after any positive scale), as
// the libvips operations that do it: a mirror image left to right first, then clockwise
// quarter turns as the picture is seen.
struct QuarterTurns
{
    bool mirrored = false;
    int clockwise = 0; // 0 to 3
};

// Only the signs of the four matrix entries are used, so scale and translation are ignored; a skew
// or an odd angle gives nullopt. Example: a=0, b=1, c=-1, d=0 has determinant 1, so no mirror;
// sine 1 is one counterclockwise turn, returned as three clockwise. An upside-down flip, a=1,
// d=-1, has determinant -1: mirrored, cosine -1, two turns.
std::optional<QuarterTurns> quarterTurnsOf(const AffineTransform &transform)
{
    // The tolerance absorbs rounding: a quarter turn built from cos and sin leaves entries near
    // 6e-17 where exact zeros belong.
    const auto sign = [](double value) { return std::abs(value) < 1e-9 ? 0 : value > 0 ? 1 : -1; };
    const int a = sign(transform.a), b = sign(transform.b), c = sign(transform.c), d = sign(transform.d);
    // A quarter-turn matrix has entries on exactly one diagonal: a and d for 0 or 180 degrees, b
    // and c for 90 or 270.
    const bool straight = b == 0 && c == 0 && a != 0 && d != 0;
    const bool across = a == 0 && d == 0 && b != 0 && c != 0;
    if (!straight && !across)
        return std::nullopt;
    QuarterTurns turns;
    // A mirror image turns the determinant's sign; mirroring the x axis first takes it out,
    // which leaves a rotation whose cosine is the new a and sine the new b (y up).
    turns.mirrored = a * d - b * c < 0;
    const int cosine = turns.mirrored ? -a : a;
    const int sine = turns.mirrored ? -b : b;
    // Counterclockwise quarter turns (y up), as clockwise ones.
    const int counterclockwise = cosine == 1 ? 0 : sine == 1 ? 1 : cosine == -1 ? 2 : 3;
    // The outer remainder maps no turn to 0 instead of 4.
    turns.clockwise = (4 - counterclockwise) % 4;
    return turns;
}

// Removed before an edited picture is written. The pixels are already turned by then, so a
// leftover orientation could make a viewer turn them again. Fields outside this list, such as a
// colour profile, stay on the image.
const char *const droppedFields[] = {"exif-data", "xmp-data", "iptc-data", "orientation"};

// libvips' progress of the image being written, handed to the caller's function, which may
// stop it.
struct WriteProgress
{
    // Borrowed from the caller of writeEdited, so it must outlive the encoding. The function may
    // be empty, which evaluated checks before calling it.
    const std::function<bool(double)> *shouldContinue;
    bool stopped = false;
};

// Handler for libvips' "eval" signal, so its parameters must match that signal. Percent 45 reaches
// the caller as 0.45.
void evaluated(VipsImage *image, VipsProgress *progress, WriteProgress *state)
{
    if (state->stopped || !*state->shouldContinue)
        return;
    if (!(*state->shouldContinue)(std::clamp(progress->percent / 100.0, 0.0, 1.0))) {
        // Remembered so that later signals do not ask the caller again, and so that writeEdited
        // can tell a requested stop from a real failure. The kill flag makes the running
        // evaluation end with an error.
        state->stopped = true;
        vips_image_set_kill(image, TRUE);
    }
}

} // namespace

ImageDestination::ImageDestination(const QString &type) : m_type(type) {}

// Each type listed needs a branch in encodeToTarget, or, like BMP and PDF, in encodeWithQt
// together with the choice made in data.
QStringList ImageDestination::supportedTypes()
{
    return {TypeRegistry::jpegType, TypeRegistry::pngType, TypeRegistry::tiffType, TypeRegistry::gifType, TypeRegistry::jpeg2000Type, bmpType, TypeRegistry::pdfType};
}

// Gates the ExifMetadata step in both data and writeEdited; for GIF, BMP and PDF the metadata
// dictionaries are left out without an error.
bool ImageDestination::canStoreMetadata(const QString &type)
{
    return type == TypeRegistry::jpegType || type == TypeRegistry::tiffType || type == TypeRegistry::pngType || type == TypeRegistry::jpeg2000Type;
}

void ImageDestination::setQuality(double quality)
{
    // Clamping alone would let NaN through, so values that are not finite become 0.85.
    m_quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.85;
}

void ImageDestination::setCompression(int code)
{
    // Codes other than LZW and PackBits mean uncompressed, so m_compression holds one of three
    // values.
    m_compression = (code == TiffLZW || code == TiffPackBits) ? code : TiffNone;
}

// Shared last stage of encodeWithVips and writeEdited. The caller keeps its reference to pixels
// and its ownership of target. Returns false with libvips' error text in message when a step or
// the saver fails.
bool ImageDestination::encodeToTarget(VipsImage *pixels, bool cmyk, VipsTarget *target, QString *message) const
{
    ImageLibrary::ensureInitialised();
    VipsImagePtr image(pixels);
    // The smart pointer releases one reference when it goes, so one is added here to leave the
    // caller's intact.
    g_object_ref(pixels);
    // libvips counts resolution in pixels per millimetre: 72 dpi becomes about 2.83.
    const double pixelsPerMillimetreX = resolution(m_properties, ImageProperties::dpiWidth) / 25.4;
    const double pixelsPerMillimetreY = resolution(m_properties, ImageProperties::dpiHeight) / 25.4;
    // The copy has a header of its own, so the resolution and the unit set below do not alter the
    // caller's image.
    bool ok = apply(image, [&](VipsImage *in, VipsImage **out) {
        return vips_copy(in, out, "xres", pixelsPerMillimetreX, "yres", pixelsPerMillimetreY, nullptr);
    });
    const bool perCentimetre = ImageProperties::resolutionPerCentimetre(m_properties);
    // The unit the picture came with, for JPEG's JFIF header (TIFF's is given below).
    if (ok)
        vips_image_set_string(image.get(), VIPS_META_RESOLUTION_UNIT, perCentimetre ? "cm" : "in");
    // JPEG and TIFF take CMYK samples as they are; for the other types they are converted to sRGB
    // first.
    const bool keepsCMYK = m_type == TypeRegistry::jpegType || m_type == TypeRegistry::tiffType;
    if (ok && cmyk && !keepsCMYK) {
        ok = apply(image, [](VipsImage *in, VipsImage **out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    }
    // JPEG has no alpha channel, so transparency is blended into the background before saving.
    if (ok && m_type == TypeRegistry::jpegType && vips_image_hasalpha(image.get())) {
        VipsArrayDouble *white = vips_array_double_newv(1, 255.0);
        ok = apply(image, [&](VipsImage *in, VipsImage **out) {
            return vips_flatten(in, out, "background", white, nullptr);
        });
        vips_area_unref(VIPS_AREA(white));
    }

    int result = -1;
    // 0.85 becomes 85. The lower bound is 1 because the savers accept no Q of 0.
    const int quality = std::clamp(int(std::lround(m_quality * 100)), 1, 100);
    if (!ok) {
        result = -1;
    } else if (m_type == TypeRegistry::jpegType) {
        result = vips_jpegsave_target(image.get(), target, "Q", quality, "interlace", m_progressive, nullptr);
    } else if (m_type == TypeRegistry::pngType) {
        result = vips_pngsave_target(image.get(), target, nullptr);
    } else if (m_type == TypeRegistry::tiffType) {
        const VipsForeignTiffCompression compression = m_compression == TiffLZW
            ? VIPS_FOREIGN_TIFF_COMPRESSION_LZW
            : m_compression == TiffPackBits ? VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS : VIPS_FOREIGN_TIFF_COMPRESSION_NONE;
        const VipsForeignTiffResunit unit = perCentimetre ? VIPS_FOREIGN_TIFF_RESUNIT_CM : VIPS_FOREIGN_TIFF_RESUNIT_INCH;
        result = vips_tiffsave_target(image.get(), target, "compression", compression, "resunit", unit, nullptr);
    } else if (m_type == TypeRegistry::gifType) {
        result = vips_gifsave_target(image.get(), target, nullptr);
    } else if (m_type == TypeRegistry::jpeg2000Type) {
        result = vips_jp2ksave_target(image.get(), target, "Q", quality, nullptr);
    }
    if (result != 0) {
        if (message)
            *message = ImageLibrary::takeError();
        return false;
    }
    return true;
}

// Returns the encoded bytes, or an empty array on failure, which data turns into an error.
QByteArray ImageDestination::encodeWithVips(const Bitmap &bitmap, QString *message) const
{
    ImageLibrary::ensureInitialised();
    VipsImagePtr image(bitmap.newVipsReference());
    VipsOwned<VipsTarget> target(vips_target_new_to_memory());
    if (!image || !target || !encodeToTarget(image.get(), bitmap.model() == ColorSpace::Model::CMYK, target.get(), message))
        return {};
    if (!target->blob)
        return {};
    size_t length = 0;
    const void *data = vips_blob_get(target->blob, &length);
    // Copies the bytes, since the blob belongs to target and is released with it on return.
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

// Handles the BMP and PDF types; whatever is not BMP is written as PDF. Transparent pictures are
// laid on white for both.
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
        // Ended before the assignment, so that image takes over a picture no painter is still
        // working on.
        painter.end();
        image = opaque;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (m_type == bmpType) {
        // BMP stores dots per metre: 72 / 0.0254 is 2834.6, rounded to 2835.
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
    // A point is 1/72 inch, so 300 pixels at 150 dpi make 144 points, or two inches.
    const QSizeF points(image.width() * 72.0 / dpiX, image.height() * 72.0 / dpiY);
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    // The writer has a single resolution for both axes, so the finer one is used. The image is
    // then stretched over the whole page, which keeps its proportions right when the two differ.
    writer.setResolution(int(std::lround(std::max(dpiX, dpiY))));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (message)
            *message = QStringLiteral("The PDF could not be started.");
        return {};
    }
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), image);
    // Ending the painter completes the PDF in the buffer, so data may be returned only after it.
    painter.end();
    return data;
}

// Checks the type and the bitmap, encodes, then edits the encoded bytes in place. An empty result
// means failure, and error is filled only then.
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

bool ImageDestination::canWriteEdited(const QString &type, const AffineTransform &transform)
{
    return (type == TypeRegistry::jpegType || type == TypeRegistry::pngType || type == TypeRegistry::tiffType)
        && quarterTurnsOf(transform).has_value();
}

// The order of the steps matters: the crop is taken in the source's own orientation, before mirror
// and turn, while edit.size describes the picture after them. An empty crop or size means leave as
// is. The checks up to opening the target return before path is touched.
bool ImageDestination::writeEdited(const QString &path, const ImageSource &source, int index, const SourceEdit &edit,
                                   const std::function<bool(double)> &shouldContinue, Error *error) const
{
    const auto fail = [&](ImageError::Code code, const QString &message) {
        if (error)
            *error = ImageError::make(code, message, path);
        return false;
    };
    const std::optional<QuarterTurns> turns = quarterTurnsOf(edit.transform);
    if (!turns || !canWriteEdited(m_type, edit.transform))
        return fail(ImageError::UnsupportedType, QStringLiteral("Images cannot be saved as %1 this way.").arg(m_type));
    ImageLibrary::ensureInitialised();
    // Rows in the order they are stored can stream; a turn or an upside-down picture needs
    // them in another order.
    const bool sequential = turns->clockwise == 0;
    Error sourceError;
    VipsImagePtr image(source.newStreamingImage(index, sequential, &sourceError));
    if (!image) {
        if (error)
            *error = sourceError;
        return false;
    }
    bool ok = true;
    if (!edit.crop.isEmpty()) {
        const QRect rows = rowOrderPixelRect(edit.crop, QSize(image->Xsize, image->Ysize));
        if (rows.isEmpty())
            return fail(ImageError::EncodeFailed, QStringLiteral("The crop is outside the image."));
        ok = apply(image, [&](VipsImage *in, VipsImage **out) {
            return vips_extract_area(in, out, rows.left(), rows.top(), rows.width(), rows.height(), nullptr);
        });
    }
    if (ok && turns->mirrored)
        ok = apply(image, [](VipsImage *in, VipsImage **out) { return vips_flip(in, out, VIPS_DIRECTION_HORIZONTAL, nullptr); });
    if (ok && turns->clockwise != 0) {
        const VipsAngle angle = turns->clockwise == 1 ? VIPS_ANGLE_D90 : turns->clockwise == 2 ? VIPS_ANGLE_D180 : VIPS_ANGLE_D270;
        ok = apply(image, [angle](VipsImage *in, VipsImage **out) { return vips_rot(in, out, angle, nullptr); });
    }
    if (ok && !edit.size.isEmpty() && (edit.size.width() != image->Xsize || edit.size.height() != image->Ysize)) {
        // Measured after the turn: a 4000 by 3000 source turned once is 3000 by 4000, so a size of
        // 1500 by 2000 gives 0.5 on both axes.
        const double horizontal = double(edit.size.width()) / image->Xsize;
        const double vertical = double(edit.size.height()) / image->Ysize;
        ok = apply(image, [&](VipsImage *in, VipsImage **out) {
            return vips_resize(in, out, horizontal, "vscale", vertical, nullptr);
        });
        // Rounding may leave a row or a column over.
        if (ok && (image->Xsize != edit.size.width() || image->Ysize != edit.size.height()))
            ok = apply(image, [&](VipsImage *in, VipsImage **out) {
                // Placed at the top left corner, a surplus line is cut off and a missing one is
                // filled by repeating the edge.
                return vips_embed(in, out, 0, 0, edit.size.width(), edit.size.height(), "extend", VIPS_EXTEND_COPY, nullptr);
            });
    }
    // Eight bits a sample, in sRGB, grey or CMYK as the source has them.
    const VipsInterpretation interpretation = image ? vips_image_guess_interpretation(image.get()) : VIPS_INTERPRETATION_sRGB;
    const bool cmyk = interpretation == VIPS_INTERPRETATION_CMYK;
    const bool grey = interpretation == VIPS_INTERPRETATION_B_W || interpretation == VIPS_INTERPRETATION_GREY16;
    if (ok && (image->BandFmt != VIPS_FORMAT_UCHAR || (!cmyk && !grey && interpretation != VIPS_INTERPRETATION_sRGB))) {
        const VipsInterpretation wanted = cmyk ? VIPS_INTERPRETATION_CMYK : grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
        // The cast is needed only if the conversion leaves wider samples, and it is skipped when
        // the conversion fails.
        ok = apply(image, [wanted](VipsImage *in, VipsImage **out) { return vips_colourspace(in, out, wanted, nullptr); })
            && (image->BandFmt == VIPS_FORMAT_UCHAR
                || apply(image, [](VipsImage *in, VipsImage **out) { return vips_cast_uchar(in, out, nullptr); }));
    }
    // Comes after the conversion to eight bits because 255 is the top value only there; in 16-bit
    // samples it would be nearly black.
    if (ok && !edit.alpha && vips_image_hasalpha(image.get())) {
        VipsArrayDouble *white = vips_array_double_newv(1, 255.0);
        ok = apply(image, [&](VipsImage *in, VipsImage **out) { return vips_flatten(in, out, "background", white, nullptr); });
        vips_area_unref(VIPS_AREA(white));
    }
    // The source's own metadata stays behind: what is written is this destination's.
    if (ok)
        ok = apply(image, [](VipsImage *in, VipsImage **out) { return vips_copy(in, out, nullptr); });
    if (!ok)
        return fail(ImageError::EncodeFailed, ImageLibrary::takeError());
    for (const char *field : droppedFields)
        vips_image_remove(image.get(), field);

    // The encoder writes straight to the file as rows arrive, so the encoded picture need not fit
    // in memory.
    VipsOwned<VipsTarget> target(vips_target_new_to_file(QFile::encodeName(path).constData()));
    if (!target)
        return fail(ImageError::WriteFailed, ImageLibrary::takeError());
    WriteProgress progress{&shouldContinue};
    vips_image_set_progress(image.get(), TRUE);
    g_signal_connect(image.get(), "eval", G_CALLBACK(evaluated), &progress);
    QString message;
    const bool written = encodeToTarget(image.get(), cmyk, target.get(), &message);
    // progress lives on this stack frame, so the handler is disconnected before the function can
    // return.
    g_signal_handlers_disconnect_by_data(image.get(), &progress);
    // Releases the target so the file is closed before ExifMetadata reopens it by path.
    target.reset();
    // Tested before written, because a stop also makes the encoder fail and would otherwise be
    // reported as an encoding error. takeError clears what libvips still holds, keeping it out of
    // a later message.
    if (progress.stopped) {
        ImageLibrary::takeError();
        return fail(ImageError::Cancelled, QStringLiteral("The writing was stopped."));
    }
    if (!written)
        return fail(ImageError::EncodeFailed, message);
    if (canStoreMetadata(m_type) && hasMetadata(m_properties)) {
        QVariantMap properties = m_properties;
        properties.insert(ImageProperties::dpiWidth, resolution(m_properties, ImageProperties::dpiWidth));
        properties.insert(ImageProperties::dpiHeight, resolution(m_properties, ImageProperties::dpiHeight));
        if (!ExifMetadata::writeFile(path, properties, &message))
            return fail(ImageError::EncodeFailed, message);
    }
    if (shouldContinue)
        shouldContinue(1.0);
    return true;
}

// Encodes fully in memory first, so an encoding failure, already described in error by data, never
// opens the file.
bool ImageDestination::writeToFile(const QString &path, const Bitmap &bitmap, Error *error) const
{
    const QByteArray encoded = data(bitmap, error);
    if (encoded.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile replaces the file at path only on commit; after a failed or short write an
    // existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit()) {
        if (error)
            *error = ImageError::make(ImageError::WriteFailed, file.errorString(), path);
        return false;
    }
    return true;
}

} // namespace platform
