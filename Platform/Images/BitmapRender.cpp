#include "Platform/Images/BitmapRender.h"

#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/VipsObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

bool isZero(double value)
{
    return std::abs(value) < 1e-9;
}

// Takes over `next` when the call that made it succeeded (result 0). `next` is read by
// reference: the call that fills it is another argument of the same call, and arguments are
// evaluated in no fixed order.
bool replace(VipsImagePtr &image, int result, VipsImage *&next)
{
    if (result != 0 || !next)
        return false;
    image.reset(next);
    return true;
}

VipsInterpretation interpretationFor(ColorSpace::Model model)
{
    switch (model) {
    case ColorSpace::Model::Gray:
        return VIPS_INTERPRETATION_B_W;
    case ColorSpace::Model::CMYK:
        return VIPS_INTERPRETATION_CMYK;
    default:
        return VIPS_INTERPRETATION_sRGB;
    }
}

int componentsFor(ColorSpace::Model model)
{
    return model == ColorSpace::Model::Gray ? 1 : model == ColorSpace::Model::CMYK ? 4 : 3;
}

// The background's component values (alpha last when the result has one).
std::vector<double> backgroundValues(const BitmapRenderRequest &request)
{
    const int components = componentsFor(request.model);
    const bool white = request.background == BitmapRenderRequest::Background::White
        || (request.background == BitmapRenderRequest::Background::Clear && !request.alpha);
    // White is no ink in CMYK and full value elsewhere.
    const double colour = white && request.model != ColorSpace::Model::CMYK ? 255 : 0;
    std::vector<double> values(size_t(components), colour);
    if (request.alpha)
        values.push_back(request.background == BitmapRenderRequest::Background::White ? 255 : 0);
    return values;
}

VipsImage *newCanvas(const BitmapRenderRequest &request, const std::vector<double> &values)
{
    VipsImagePtr black;
    VipsImage *out = nullptr;
    if (!replace(black, vips_black(&out, request.width, request.height, "bands", int(values.size()), nullptr), out))
        return nullptr;
    const std::vector<double> ones(values.size(), 1.0);
    VipsImagePtr filled;
    if (!replace(filled, vips_linear(black.get(), &out, const_cast<double *>(ones.data()),
                                     const_cast<double *>(values.data()), int(values.size()), "uchar", TRUE, nullptr),
                 out))
        return nullptr;
    if (vips_copy(filled.get(), &out, "interpretation", interpretationFor(request.model), nullptr) != 0)
        return nullptr;
    return out;
}

// Brings the mapped pixels to the result's model and alpha, flattening transparency onto an
// opaque background here so that inserting them later replaces the background exactly.
bool matchResult(VipsImagePtr &image, const BitmapRenderRequest &request, const std::vector<double> &background)
{
    VipsImage *out = nullptr;
    const VipsInterpretation target = interpretationFor(request.model);
    if (vips_image_get_interpretation(image.get()) != target || (target == VIPS_INTERPRETATION_B_W && image->Bands > 2)) {
        if (!replace(image, vips_colourspace(image.get(), &out, target, nullptr), out))
            return false;
    }
    const bool opaqueBackground = !request.alpha || request.background == BitmapRenderRequest::Background::White;
    if (vips_image_hasalpha(image.get()) && opaqueBackground) {
        VipsArrayDouble *colour = vips_array_double_new(background.data(), componentsFor(request.model));
        const int result = vips_flatten(image.get(), &out, "background", colour, nullptr);
        vips_area_unref(VIPS_AREA(colour));
        if (!replace(image, result, out))
            return false;
    }
    if (request.alpha && !vips_image_hasalpha(image.get())) {
        if (!replace(image, vips_bandjoin_const1(image.get(), &out, 255, nullptr), out))
            return false;
    }
    if (image->BandFmt != VIPS_FORMAT_UCHAR && !replace(image, vips_cast_uchar(image.get(), &out, nullptr), out))
        return false;
    return replace(image, vips_copy(image.get(), &out, "interpretation", target, nullptr), out);
}

// Quarter turns and flips as exact pixel moves, then a resize to the whole pixels the piece
// covers in the result. `left` and `top` receive its place in row order.
bool mapOrthogonal(VipsImagePtr &image, const AffineTransform &map, int resultHeight, int *left, int *top)
{
    VipsImage *out = nullptr;
    const int width = image->Xsize;
    const int height = image->Ysize;
    double sx = map.a;
    double sy = map.d;
    if (isZero(map.a)) {
        // x and y exchange places: with y up that is a quarter turn clockwise in row order
        // followed by a vertical flip.
        if (!replace(image, vips_rot(image.get(), &out, VIPS_ANGLE_D90, nullptr), out)
            || !replace(image, vips_flip(image.get(), &out, VIPS_DIRECTION_VERTICAL, nullptr), out))
            return false;
        sx = map.c;
        sy = map.b;
    }
    if (sx < 0 && !replace(image, vips_flip(image.get(), &out, VIPS_DIRECTION_HORIZONTAL, nullptr), out))
        return false;
    if (sy < 0 && !replace(image, vips_flip(image.get(), &out, VIPS_DIRECTION_VERTICAL, nullptr), out))
        return false;

    const Point corners[] = {map.map({0, 0}), map.map({double(width), double(height)})};
    const double x0 = std::round(std::min(corners[0].x, corners[1].x));
    const double x1 = std::round(std::max(corners[0].x, corners[1].x));
    const double y0 = std::round(std::min(corners[0].y, corners[1].y));
    const double y1 = std::round(std::max(corners[0].y, corners[1].y));
    const int targetWidth = int(x1 - x0);
    const int targetHeight = int(y1 - y0);
    if (targetWidth <= 0 || targetHeight <= 0)
        return false;
    if (targetWidth != image->Xsize || targetHeight != image->Ysize) {
        if (!replace(image, vips_resize(image.get(), &out, double(targetWidth) / image->Xsize, "vscale",
                                        double(targetHeight) / image->Ysize, nullptr),
                     out))
            return false;
        // Rounding inside the resize may leave a pixel more or less.
        if ((image->Xsize != targetWidth || image->Ysize != targetHeight)
            && !replace(image, vips_embed(image.get(), &out, 0, 0, targetWidth, targetHeight, "extend",
                                          VIPS_EXTEND_COPY, nullptr),
                        out))
            return false;
    }
    *left = int(x0);
    *top = resultHeight - int(y1);
    return true;
}

// Any other transform: interpolated straight into the result's area; an alpha band marks
// what the source covers.
bool mapGeneral(VipsImagePtr &image, const AffineTransform &map, int resultWidth, int resultHeight)
{
    VipsImage *out = nullptr;
    if (!vips_image_hasalpha(image.get())
        && !replace(image, vips_bandjoin_const1(image.get(), &out, 255, nullptr), out))
        return false;
    const double sourceHeight = image->Ysize;
    // The same map with rows counted from the top in both images.
    const double odx = map.c * sourceHeight + map.tx;
    const double ody = resultHeight - map.d * sourceHeight - map.ty;
    VipsArrayInt *area = vips_array_int_newv(4, 0, 0, resultWidth, resultHeight);
    const int result = vips_affine(image.get(), &out, map.a, -map.c, -map.b, map.d, "odx", odx, "ody", ody,
                                   "oarea", area, nullptr);
    vips_area_unref(VIPS_AREA(area));
    return replace(image, result, out);
}

} // namespace

Bitmap renderBitmap(const Bitmap &source, const BitmapRenderRequest &request, QString *message)
{
    const auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return Bitmap();
    };
    if (request.width <= 0 || request.height <= 0
        || qint64(request.width) * request.height > ImageLibrary::maximumPixels)
        return fail(QStringLiteral("The size of the result is not positive or too large."));
    const AffineTransform &t = request.transform;
    const double determinant = t.a * t.d - t.b * t.c;
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12 || !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return fail(QStringLiteral("The transform cannot be inverted."));
    ImageLibrary::ensureInitialised();

    const std::vector<double> background = backgroundValues(request);
    VipsImagePtr result(newCanvas(request, background));
    if (!result)
        return fail(ImageLibrary::takeError());

    // The source pixels that land in the result: the result's corners mapped back, widened by
    // a pixel for the resampler.
    const AffineTransform inverse{t.d / determinant,
                                  -t.b / determinant,
                                  -t.c / determinant,
                                  t.a / determinant,
                                  (t.c * t.ty - t.d * t.tx) / determinant,
                                  (t.b * t.tx - t.a * t.ty) / determinant};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Point corner : {Point{0, 0}, Point{double(request.width), 0}, Point{0, double(request.height)},
                               Point{double(request.width), double(request.height)}}) {
        const Point p = inverse.map(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const double left = std::max(0.0, std::floor(minX) - 1);
    const double bottom = std::max(0.0, std::floor(minY) - 1);
    const double right = std::min(double(source.width()), std::ceil(maxX) + 1);
    const double top = std::min(double(source.height()), std::ceil(maxY) + 1);
    const Bitmap piece = right > left && top > bottom ? source.cropped(Rect(left, bottom, right - left, top - bottom)) : Bitmap();
    if (!piece.isNull()) {
        VipsImagePtr image(piece.newVipsReference());
        const AffineTransform map = AffineTransform::translation(left, bottom).followedBy(t);
        int x = 0, y = 0;
        const bool orthogonal = (isZero(map.b) && isZero(map.c)) || (isZero(map.a) && isZero(map.d));
        const bool mapped = orthogonal ? mapOrthogonal(image, map, request.height, &x, &y)
                                       : mapGeneral(image, map, request.width, request.height);
        if (mapped) {
            if (request.effect) {
                QString effectMessage;
                const Bitmap effected = request.effect(Bitmap::adoptVipsImage(image.release(), &effectMessage));
                if (effected.isNull())
                    return fail(effectMessage.isEmpty() ? QStringLiteral("The filter produced nothing.") : effectMessage);
                image.reset(effected.newVipsReference());
            }
            VipsImage *out = nullptr;
            if (!matchResult(image, request, background)
                || !replace(result, vips_insert(result.get(), image.get(), &out, x, y, nullptr), out))
                return fail(ImageLibrary::takeError());
        } else {
            // A piece too thin to cover a whole pixel leaves the background; a failed libvips
            // call is an error.
            const QString error = ImageLibrary::takeError();
            if (!error.isEmpty())
                return fail(error);
        }
    }
    // The result is new pixels: adopting it leaves the source's metadata behind.
    QString adoptMessage;
    const Bitmap bitmap = Bitmap::adoptVipsImage(result.release(), &adoptMessage);
    return bitmap.isNull() ? fail(adoptMessage) : bitmap;
}

} // namespace platform
