#include "Platform/Images/FilterRenderer.h"

#include "Platform/Geometry/Point.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/VipsObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Between filters the colour travels as a 3-band float image in memory, sRGB-encoded, 0 to 1,
// with the border already extended by the reach of every filter; each filter builds a lazy
// libvips pipeline on it, which is clamped to 0..1 and written to memory before the next one
// (filters that read their input twice would otherwise recompute it, once per branch).

namespace platform {

namespace {

// Working images larger than this, border included, are refused rather than filtered.
constexpr qint64 maximumWorkingPixels = 200'000'000;

// The libvips calls of this file, each giving null after a failure; the first failure's text
// is kept. Null inputs give null, so a pipeline can be written straight through and checked
// once at the end.
class Work
{
public:
    QString error;

    // `out` is read after the call that fills it has run (argument order is unspecified).
    VipsImagePtr take(int result, VipsImage *&out)
    {
        if (result == 0 && out)
            return VipsImagePtr(out);
        return failed();
    }

    VipsImagePtr failed()
    {
        const QString text = ImageLibrary::takeError();
        if (error.isEmpty())
            error = text.isEmpty() ? QStringLiteral("libvips failed.") : text;
        return {};
    }

    VipsImagePtr ref(VipsImage *in) { return VipsImagePtr(in ? static_cast<VipsImage *>(g_object_ref(in)) : nullptr); }

    VipsImagePtr linear(const VipsImagePtr &in, double a, double b)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_linear1(in.get(), &out, a, b, nullptr), out) : nullptr;
    }

    // a·x + b with a and b per band of a two-band image.
    VipsImagePtr bandwise(const VipsImagePtr &in, std::array<double, 2> a, std::array<double, 2> b)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_linear(in.get(), &out, a.data(), b.data(), 2, nullptr), out) : nullptr;
    }

    // (x + |x|) / 2: the part above zero.
    VipsImagePtr positivePart(const VipsImagePtr &in) { return linear(add(in, absolute(in)), 0.5, 0); }

    VipsImagePtr add(const VipsImagePtr &left, const VipsImagePtr &right)
    {
        VipsImage *out = nullptr;
        return left && right ? take(vips_add(left.get(), right.get(), &out, nullptr), out) : nullptr;
    }

    VipsImagePtr subtract(const VipsImagePtr &left, const VipsImagePtr &right)
    {
        VipsImage *out = nullptr;
        return left && right ? take(vips_subtract(left.get(), right.get(), &out, nullptr), out) : nullptr;
    }

    VipsImagePtr multiply(const VipsImagePtr &left, const VipsImagePtr &right)
    {
        VipsImage *out = nullptr;
        return left && right ? take(vips_multiply(left.get(), right.get(), &out, nullptr), out) : nullptr;
    }

    VipsImagePtr absolute(const VipsImagePtr &in)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_abs(in.get(), &out, nullptr), out) : nullptr;
    }

    VipsImagePtr power(const VipsImagePtr &in, double exponent)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_pow_const1(in.get(), &out, exponent, nullptr), out) : nullptr;
    }

    VipsImagePtr atMost(const VipsImagePtr &in, double limit)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_relational_const1(in.get(), &out, VIPS_OPERATION_RELATIONAL_LESSEQ, limit, nullptr), out)
                  : nullptr;
    }

    VipsImagePtr choose(const VipsImagePtr &condition, const VipsImagePtr &whenTrue, const VipsImagePtr &whenFalse)
    {
        VipsImage *out = nullptr;
        return condition && whenTrue && whenFalse
            ? take(vips_ifthenelse(condition.get(), whenTrue.get(), whenFalse.get(), &out, nullptr), out)
            : nullptr;
    }

    // Rows of the matrix are output bands, columns input bands.
    VipsImagePtr recomb(const VipsImagePtr &in, int outputBands, const std::vector<double> &matrix)
    {
        if (!in)
            return {};
        VipsImagePtr mask(vips_image_new_matrix_from_array(in->Bands, outputBands, matrix.data(), int(matrix.size())));
        VipsImage *out = nullptr;
        return mask ? take(vips_recomb(in.get(), &out, mask.get(), nullptr), out) : failed();
    }

    VipsImagePtr convolve(const VipsImagePtr &in, int size, const std::vector<double> &mask)
    {
        if (!in)
            return {};
        VipsImagePtr matrix(vips_image_new_matrix_from_array(size, size, mask.data(), int(mask.size())));
        VipsImage *out = nullptr;
        return matrix ? take(vips_conv(in.get(), &out, matrix.get(), "precision", VIPS_PRECISION_FLOAT, nullptr), out)
                      : failed();
    }

    VipsImagePtr blur(const VipsImagePtr &in, double sigma)
    {
        VipsImage *out = nullptr;
        return in ? take(vips_gaussblur(in.get(), &out, sigma, "precision", VIPS_PRECISION_FLOAT, "min_ampl", 0.01, nullptr),
                         out)
                  : nullptr;
    }

    // Output pixel p of the same size shows the input at the point that (scale·x + dx,
    // scale·y + dy) maps to p, clamped into the input: a transform that reaches far outside
    // (a long motion blur, a zoom about a centre off the picture) sees the border colour
    // however far it reaches. vips_affine by itself extends the border by only the
    // interpolator's few pixels and reads black beyond them, so the input is first extended as
    // far as the transform reads; where that would be further than the input's own size, the
    // pixels read through a map of clamped coordinates instead, which costs more.
    VipsImagePtr affine(const VipsImagePtr &in, double scale, double dx, double dy)
    {
        if (!in)
            return {};
        const std::array<double, 2> last{double(in->Xsize - 1), double(in->Ysize - 1)};
        const std::array<double, 2> shift{dx, dy};
        const double reach = std::max(in->Xsize, in->Ysize);
        // How far the reads go beyond each side, plus the interpolator's pixels.
        std::array<double, 2> before{};
        std::array<double, 2> after{};
        bool near = true;
        for (size_t axis = 0; axis < 2; ++axis) {
            // The points the first and last output pixels read (scale is positive).
            const double first = -shift[axis] / scale;
            const double end = (last[axis] - shift[axis]) / scale;
            before[axis] = std::ceil(std::max(0.0, -first)) + 2;
            after[axis] = std::ceil(std::max(0.0, end - last[axis])) + 2;
            near = near && before[axis] <= reach && after[axis] <= reach;
        }
        VipsImage *out = nullptr;
        if (near) {
            VipsImage *extended = nullptr;
            const VipsImagePtr wide =
                take(vips_embed(in.get(), &extended, int(before[0]), int(before[1]),
                                in->Xsize + int(before[0] + after[0]), in->Ysize + int(before[1] + after[1]),
                                "extend", VIPS_EXTEND_COPY, nullptr),
                     extended);
            if (!wide)
                return {};
            VipsArrayInt *area = vips_array_int_newv(4, 0, 0, in->Xsize, in->Ysize);
            const int result = vips_affine(wide.get(), &out, scale, 0.0, 0.0, scale, "oarea", area, "odx",
                                           dx - scale * before[0], "ody", dy - scale * before[1],
                                           "interpolate", vips_interpolate_bilinear_static(), nullptr);
            vips_area_unref(VIPS_AREA(area));
            return take(result, out);
        }
        VipsImage *xy = nullptr;
        VipsImagePtr index = take(vips_xyz(&xy, in->Xsize, in->Ysize, nullptr), xy);
        index = bandwise(index, {1 / scale, 1 / scale}, {-dx / scale, -dy / scale});
        // max(v, 0), then min(v, last) = last - max(last - v, 0).
        index = positivePart(index);
        index = bandwise(positivePart(bandwise(index, {-1, -1}, last)), {-1, -1}, last);
        if (!index)
            return {};
        return take(vips_mapim(in.get(), &out, index.get(), "interpolate", vips_interpolate_bilinear_static(),
                               nullptr),
                    out);
    }

    VipsImagePtr memory(const VipsImagePtr &in)
    {
        if (!in)
            return {};
        VipsImage *out = vips_image_copy_memory(in.get());
        return take(0, out);
    }
};

// (x - |x|) / 2: the part below zero.
VipsImagePtr negativePart(Work &work, const VipsImagePtr &in)
{
    return work.linear(work.subtract(in, work.absolute(in)), 0.5, 0);
}

VipsImagePtr clampUnit(Work &work, const VipsImagePtr &in)
{
    const VipsImagePtr floor = work.positivePart(in);
    return work.linear(work.positivePart(work.linear(floor, -1, 1)), -1, 1);
}

// Rec. 709 luma weights.
constexpr double lumaRed = 0.2125;
constexpr double lumaGreen = 0.7154;
constexpr double lumaBlue = 0.0721;

VipsImagePtr luma(Work &work, const VipsImagePtr &in)
{
    return work.recomb(in, 1, {lumaRed, lumaGreen, lumaBlue});
}

VipsImagePtr sRGBToLinear(Work &work, const VipsImagePtr &in)
{
    return work.choose(work.atMost(in, 0.04045), work.linear(in, 1 / 12.92, 0),
                       work.power(work.linear(in, 1 / 1.055, 0.055 / 1.055), 2.4));
}

VipsImagePtr linearToSRGB(Work &work, const VipsImagePtr &in)
{
    return work.choose(work.atMost(in, 0.0031308), work.linear(in, 12.92, 0),
                       work.linear(work.power(in, 1 / 2.4), 1.055, -0.055));
}

// The picture plus amount × (its luma minus the luma blurred by sigma), on every band.
VipsImagePtr sharpenLuma(Work &work, const VipsImagePtr &in, double amount, double sigma)
{
    if (amount <= 0)
        return work.ref(in.get());
    const VipsImagePtr light = luma(work, in);
    const VipsImagePtr detail = work.subtract(light, work.blur(light, sigma));
    return work.add(in, work.linear(detail, amount, 0));
}

// Where the filter's points lie, in pixels of the working image (rows counted from the top).
struct Frame
{
    int margin = 0;
    int width = 0;  // of the picture, without the border
    int height = 0;

    double rowX(const Filter &filter) const { return margin + centre(filter).x; }
    double rowY(const Filter &filter) const { return margin + height - centre(filter).y; }

private:
    Point centre(const Filter &filter) const
    {
        const QVariant value = filter.value(QStringLiteral("inputCenter"));
        return value.metaType() == QMetaType::fromType<Point>() ? value.value<Point>()
                                                                : Point{width / 2.0, height / 2.0};
    }
};

// Every output pixel takes the colour of one input pixel, chosen by sourceOf(x, y) -> (sx, sy)
// (clamped to the image).
template <typename SourceOf>
VipsImagePtr samplePixels(Work &work, const VipsImagePtr &in, SourceOf sourceOf)
{
    if (!in || vips_image_wio_input(in.get()) != 0)
        return work.failed();
    const int width = in->Xsize;
    const int height = in->Ysize;
    const int bands = in->Bands;
    std::vector<float> pixels(size_t(width) * size_t(height) * size_t(bands));
    float *target = pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [sx, sy] = sourceOf(x, y);
            const auto *source = reinterpret_cast<const float *>(
                VIPS_IMAGE_ADDR(in.get(), std::clamp(sx, 0, width - 1), std::clamp(sy, 0, height - 1)));
            target = std::copy(source, source + bands, target);
        }
    }
    VipsImage *out = vips_image_new_from_memory_copy(pixels.data(), pixels.size() * sizeof(float), width, height,
                                                     bands, VIPS_FORMAT_FLOAT);
    return work.take(0, out);
}

// Two numbers in [0, 1) that depend only on the cell.
std::pair<double, double> cellJitter(qint64 column, qint64 row)
{
    auto mix = [](std::uint64_t z) {
        z += 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    const std::uint64_t bits = mix(std::uint64_t(column) * 0x100000001b3ULL ^ mix(std::uint64_t(row)));
    return {double(bits >> 40) / double(1 << 24), double((bits >> 16) & 0xffffff) / double(1 << 24)};
}

double number(const Filter &filter, const char *key)
{
    return filter.clampedNumber(QLatin1String(key));
}

// How far outside the picture a filter reads, in pixels.
int reachOf(const Filter &filter)
{
    const QString name = filter.name();
    auto blurReach = [](double sigma) { return int(std::ceil(3 * sigma)) + 2; };
    if (name == QLatin1String("CIUnsharpMask") || name == QLatin1String("CIBloom") || name == QLatin1String("CIGloom")
        || name == QLatin1String("CIGaussianBlur"))
        return blurReach(number(filter, "inputRadius"));
    if (name == QLatin1String("CISharpenLuminance") || name == QLatin1String("CINoiseReduction"))
        return blurReach(1.69);
    if (name == QLatin1String("CIEdges") || name == QLatin1String("CIZoomBlur"))
        return 2;
    if (name == QLatin1String("CICrystallize"))
        return int(std::ceil(2 * number(filter, "inputRadius"))) + 2;
    if (name == QLatin1String("CIPixellate"))
        return int(std::ceil(number(filter, "inputScale"))) + 2;
    if (name == QLatin1String("CIMotionBlur"))
        return int(std::ceil(number(filter, "inputRadius"))) + 2;
    return 0;
}

// The number of samples (a power of two, 2 to 256) that spaces them at most a pixel apart
// over a length.
int samplesFor(double length)
{
    int samples = 2;
    while (samples < 256 && samples < length + 1)
        samples *= 2;
    return samples;
}

// What each filter does to the colour c (0 to 1 per band). Angles turn counterclockwise with
// y up.
VipsImagePtr applyOne(Work &work, const VipsImagePtr &c, const Filter &filter, const Frame &frame)
{
    const QString name = filter.name();

    // Mixes c with the sepia tone of c: intensity 0 is c, 1 the full tone.
    if (name == QLatin1String("CISepiaTone")) {
        const double i = number(filter, "inputIntensity");
        const double sepia[9] = {0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131};
        std::vector<double> matrix(9);
        for (int k = 0; k < 9; ++k)
            matrix[size_t(k)] = i * sepia[k] + (1 - i) * (k % 4 == 0 ? 1 : 0);
        return work.recomb(c, 3, matrix);
    }
    // Turns the colour about the grey axis by the angle (a third of a turn takes red to green).
    if (name == QLatin1String("CIHueAdjust")) {
        const double angle = number(filter, "inputAngle");
        const double cosine = std::cos(angle);
        const double third = (1 - cosine) / 3;
        const double sine = std::sin(angle) / std::sqrt(3.0);
        return work.recomb(c, 3,
                           {cosine + third, third - sine, third + sine, third + sine, cosine + third, third - sine,
                            third - sine, third + sine, cosine + third});
    }
    // Saturation mixes c with its luma (0 grey, 1 unchanged), then brightness is added, then
    // contrast stretches about the middle grey: (c - 0.5) × contrast + 0.5.
    if (name == QLatin1String("CIColorControls")) {
        const double s = number(filter, "inputSaturation");
        const double b = number(filter, "inputBrightness");
        const double k = number(filter, "inputContrast");
        const double weights[3] = {lumaRed, lumaGreen, lumaBlue};
        std::vector<double> matrix(9);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                matrix[size_t(row * 3 + column)] = k * ((1 - s) * weights[column] + (row == column ? s : 0));
        }
        return work.linear(work.recomb(c, 3, matrix), 1, k * (b - 0.5) + 0.5);
    }
    // Multiplies the light (linear sRGB) by 2 to the power EV.
    if (name == QLatin1String("CIExposureAdjust")) {
        const double ev = number(filter, "inputEV");
        return linearToSRGB(work, clampUnit(work, work.linear(sRGBToLinear(work, c), std::exp2(ev), 0)));
    }
    // c to the power given.
    if (name == QLatin1String("CIGammaAdjust"))
        return work.power(c, number(filter, "inputPower"));
    // c + intensity × (c - c blurred by the radius as standard deviation).
    if (name == QLatin1String("CIUnsharpMask")) {
        const double radius = number(filter, "inputRadius");
        const double intensity = number(filter, "inputIntensity");
        if (radius <= 0 || intensity == 0)
            return work.ref(c.get());
        return work.add(work.linear(c, 1 + intensity, 0), work.linear(work.blur(c, radius), -intensity, 0));
    }
    // Adds the luma detail finer than 1.69 pixels, times the sharpness, to every band.
    if (name == QLatin1String("CISharpenLuminance"))
        return sharpenLuma(work, c, number(filter, "inputSharpness"), 1.69);
    // Detail whose luma differs from the 1-pixel blur by less than the noise level is smoothed
    // away, fading out towards that level; larger steps (edges) stay. Then the luma is
    // sharpened by the sharpness, as above with a 1-pixel blur.
    if (name == QLatin1String("CINoiseReduction")) {
        const double level = number(filter, "inputNoiseLevel");
        VipsImagePtr smooth = work.ref(c.get());
        if (level > 0) {
            const VipsImagePtr detail = work.subtract(c, work.blur(c, 1.0));
            const VipsImagePtr weight =
                work.positivePart(work.linear(work.absolute(luma(work, detail)), -1 / level, 1));
            smooth = work.subtract(c, work.multiply(detail, weight));
        }
        return sharpenLuma(work, smooth, number(filter, "inputSharpness"), 1.0);
    }
    // The Sobel gradient of each band (a unit step gives 1) times the intensity, mixed over c:
    // intensity 0 leaves c, 1 and more show the edges alone.
    if (name == QLatin1String("CIEdges")) {
        const double intensity = number(filter, "inputIntensity");
        if (intensity <= 0)
            return work.ref(c.get());
        const VipsImagePtr gx = work.convolve(c, 3, {-1, 0, 1, -2, 0, 2, -1, 0, 1});
        const VipsImagePtr gy = work.convolve(c, 3, {-1, -2, -1, 0, 0, 0, 1, 2, 1});
        const VipsImagePtr magnitude =
            work.power(work.add(work.multiply(gx, gx), work.multiply(gy, gy)), 0.5);
        const VipsImagePtr edges = clampUnit(work, work.linear(magnitude, intensity / 4, 0));
        const double mix = std::min(intensity, 1.0);
        return work.add(work.linear(c, 1 - mix, 0), work.linear(edges, mix, 0));
    }
    // Cells of about the radius, on a grid through the centre with one seed placed at random
    // (but always the same) in each cell; every pixel takes the colour under its nearest seed.
    // A radius of 1 or less leaves the picture unchanged.
    if (name == QLatin1String("CICrystallize")) {
        const double radius = number(filter, "inputRadius");
        if (radius <= 1)
            return work.ref(c.get());
        const double cx = frame.rowX(filter);
        const double cy = frame.rowY(filter);
        return samplePixels(work, c, [&](int x, int y) {
            const double px = x + 0.5 - cx;
            const double py = y + 0.5 - cy;
            const qint64 column = qint64(std::floor(px / radius));
            const qint64 row = qint64(std::floor(py / radius));
            double best = INFINITY;
            std::pair<int, int> source{x, y};
            for (qint64 i = column - 1; i <= column + 1; ++i) {
                for (qint64 j = row - 1; j <= row + 1; ++j) {
                    const auto [u, v] = cellJitter(i, j);
                    const double sx = (double(i) + u) * radius;
                    const double sy = (double(j) + v) * radius;
                    const double distance = (sx - px) * (sx - px) + (sy - py) * (sy - py);
                    if (distance < best) {
                        best = distance;
                        source = {int(std::floor(sx + cx)), int(std::floor(sy + cy))};
                    }
                }
            }
            return source;
        });
    }
    // Square blocks of the scale's size, one with a corner at the centre; every pixel takes
    // the colour at the middle of its block. A scale of 1 or less leaves the picture unchanged.
    if (name == QLatin1String("CIPixellate")) {
        const double scale = number(filter, "inputScale");
        if (scale <= 1)
            return work.ref(c.get());
        auto blockMiddles = [scale](int count, double centre) {
            std::vector<int> middles(static_cast<size_t>(count));
            for (int p = 0; p < count; ++p)
                middles[size_t(p)] = int(std::floor(centre + (std::floor((p + 0.5 - centre) / scale) + 0.5) * scale));
            return middles;
        };
        const std::vector<int> columns = blockMiddles(c->Xsize, frame.rowX(filter));
        const std::vector<int> rows = blockMiddles(c->Ysize, frame.rowY(filter));
        return samplePixels(work, c, [&](int x, int y) { return std::pair<int, int>{columns[size_t(x)], rows[size_t(y)]}; });
    }
    // Bloom adds, times the intensity, what a blur by the radius brightens (so light spreads
    // into darker surroundings and nothing darkens); gloom likewise adds what it darkens.
    // Radius 0 leaves the picture unchanged.
    if (name == QLatin1String("CIBloom") || name == QLatin1String("CIGloom")) {
        const double radius = number(filter, "inputRadius");
        const double intensity = number(filter, "inputIntensity");
        if (radius <= 0 || intensity <= 0)
            return work.ref(c.get());
        const VipsImagePtr change = work.subtract(work.blur(c, radius), c);
        const VipsImagePtr part =
            name == QLatin1String("CIBloom") ? work.positivePart(change) : negativePart(work, change);
        return work.add(c, work.linear(part, intensity, 0));
    }
    // A Gaussian blur with the radius as standard deviation.
    if (name == QLatin1String("CIGaussianBlur")) {
        const double radius = number(filter, "inputRadius");
        return radius > 0 ? work.blur(c, radius) : work.ref(c.get());
    }
    // Every pixel averages the picture along the line towards the centre over amount / 200 of
    // its distance from it (200 reaches the centre), so the streaks grow outwards and keep
    // their look at any picture size.
    if (name == QLatin1String("CIZoomBlur")) {
        const double amount = number(filter, "inputAmount");
        if (amount <= 0)
            return work.ref(c.get());
        const double nearest = std::max(1 - amount / 200, 0.02);
        const int samples = samplesFor(std::hypot(frame.width, frame.height) / 2 * (1 - nearest));
        const double step = std::pow(nearest, 1.0 / (samples - 1));
        const double cx = frame.rowX(filter);
        const double cy = frame.rowY(filter);
        // Doubling: after the pass with span n the image averages n scalings, q^0 .. q^(n-1).
        VipsImagePtr image = work.ref(c.get());
        for (int span = 1; span < samples; span *= 2) {
            const double s = std::pow(step, span);
            const VipsImagePtr scaled = work.affine(image, 1 / s, cx * (1 - 1 / s), cy * (1 - 1 / s));
            image = work.memory(work.linear(work.add(image, scaled), 0.5, 0));
        }
        return image;
    }
    // Averages the picture along a line through each pixel, the radius to either side, at the
    // angle.
    if (name == QLatin1String("CIMotionBlur")) {
        const double radius = number(filter, "inputRadius");
        if (radius <= 0)
            return work.ref(c.get());
        const double angle = number(filter, "inputAngle");
        const double dx = std::cos(angle);
        const double dy = -std::sin(angle); // rows grow downwards
        const int samples = samplesFor(2 * radius);
        const double spacing = 2 * radius / (samples - 1);
        // Shifted by t, pixel p shows the input at p + t along the line.
        auto shifted = [&](const VipsImagePtr &in, double t) { return work.affine(in, 1, -t * dx, -t * dy); };
        VipsImagePtr image = work.memory(shifted(c, -radius));
        for (int span = 1; span < samples; span *= 2)
            image = work.memory(work.linear(work.add(image, shifted(image, span * spacing)), 0.5, 0));
        return image;
    }
    if (name == QLatin1String("CIColorInvert"))
        return work.linear(c, -1, 1);
    return work.ref(c.get());
}

} // namespace

int filterBorder(const QList<Filter> &filters, int width, int height)
{
    qint64 reach = 0;
    for (const Filter &filter : filters)
        reach += reachOf(filter);
    return int(std::min<qint64>(reach, std::max(width, height)));
}

Bitmap applyFilters(const Bitmap &input, const QList<Filter> &filters, QString *message)
{
    auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return Bitmap();
    };
    if (input.isNull())
        return fail(QStringLiteral("There is no picture to filter."));
    if (filters.isEmpty())
        return input;

    Work work;
    VipsImagePtr source(input.newVipsReference());
    const bool rgb = input.model() == ColorSpace::Model::RGB;
    if (!rgb) {
        VipsImage *out = nullptr;
        source = work.take(vips_colourspace(source.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr), out);
        if (!source)
            return fail(work.error);
    }
    VipsImagePtr colour;
    VipsImagePtr alpha;
    {
        VipsImage *out = nullptr;
        colour = work.take(vips_extract_band(source.get(), &out, 0, "n", 3, nullptr), out);
        if (source->Bands > 3) {
            VipsImage *band = nullptr;
            alpha = work.take(vips_extract_band(source.get(), &band, 3, nullptr), band);
        }
    }

    Frame frame;
    frame.width = input.width();
    frame.height = input.height();
    frame.margin = filterBorder(filters, frame.width, frame.height);
    const qint64 workingPixels =
        (qint64(frame.width) + 2 * frame.margin) * (qint64(frame.height) + 2 * frame.margin);
    if (workingPixels > maximumWorkingPixels)
        return fail(QStringLiteral("The picture is too large to filter."));

    VipsImagePtr current = work.linear(colour, 1.0 / 255, 0);
    if (frame.margin > 0 && current) {
        VipsImage *out = nullptr;
        current = work.take(vips_embed(current.get(), &out, frame.margin, frame.margin, frame.width + 2 * frame.margin,
                                       frame.height + 2 * frame.margin, "extend", VIPS_EXTEND_COPY, nullptr),
                            out);
    }
    current = work.memory(current);
    for (const Filter &filter : filters) {
        if (!current)
            break;
        current = work.memory(clampUnit(work, applyOne(work, current, filter, frame)));
    }
    if (!current)
        return fail(work.error);

    VipsImage *out = nullptr;
    VipsImagePtr result =
        work.take(vips_extract_area(current.get(), &out, frame.margin, frame.margin, frame.width, frame.height, nullptr), out);
    if (result) {
        VipsImage *rounded = nullptr;
        result = work.take(vips_round(work.linear(result, 255, 0).get(), &rounded, VIPS_OPERATION_ROUND_RINT, nullptr),
                           rounded);
    }
    if (result) {
        VipsImage *bytes = nullptr;
        result = work.take(vips_cast_uchar(result.get(), &bytes, nullptr), bytes);
    }
    if (result && alpha) {
        VipsImage *joined = nullptr;
        result = work.take(vips_bandjoin2(result.get(), alpha.get(), &joined, nullptr), joined);
    }
    if (result) {
        VipsImage *tagged = nullptr;
        result = work.take(vips_copy(result.get(), &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), tagged);
    }
    if (!result)
        return fail(work.error);
    // The pixels stay in the input's RGB space; converted pictures are plain sRGB.
    vips_image_remove(result.get(), VIPS_META_ICC_NAME);
    const QByteArray icc = rgb ? input.iccProfile() : QByteArray();
    if (!icc.isEmpty())
        vips_image_set_blob_copy(result.get(), VIPS_META_ICC_NAME, icc.constData(), size_t(icc.size()));
    return Bitmap::adoptVipsImage(result.release(), message);
}

} // namespace platform
