/*
 * Blurs a caster's alpha on the CPU and colours the result to make a drop shadow. The alpha is
 * copied into a float plane with a margin on each side, blurred there by three box passes in both
 * directions, then read back at the shadow's offset into an image of the caster's size. Drawing a
 * rectangle's shadow paints the rectangle into a temporary caster with room around it, sends that
 * through the same path and hands the outcome to the context. Points become pixels through one
 * scale factor.
 */
#include "Platform/Graphics/ShadowImage.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// A plane of alpha values with a margin around the caster for the blur to spread into.
struct AlphaPlane
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    // Values lie row by row with no bounds check, so callers must keep x and y inside the plane.
    float &at(int x, int y) { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// Widths of three box blurs that together approximate a Gaussian of deviation sigma.
std::array<int, 3> boxWidths(double sigma)
{
    // A box of odd width w has variance (w * w - 1) / 12; this is the width at which three equal
    // boxes would add up to sigma squared.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    // Widths stay odd so that each box has a centre pixel and the blur does not shift the shadow.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many of the three boxes take the lower width. For sigma 2 the ideal is about 4.12, lower
    // becomes 3 and upper 5, m is 1.5 rounded to 2, and the widths are 3, 3 and 5.
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0)
                                / (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One running-sum box blur along rows (horizontal) or columns.
void boxBlur(AlphaPlane &plane, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int lines = horizontal ? plane.height : plane.width;
    const int length = horizontal ? plane.width : plane.height;
    std::vector<float> line(size_t(length), 0.0f);
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        // The blur writes back into the plane, so it reads from a copy: the sum still has to
        // subtract values already overwritten.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = horizontal ? plane.at(i, l) : plane.at(l, i);
        auto sample = [&](int i) { return i < 0 || i >= length ? 0.0f : line[size_t(i)]; };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += sample(i);
        for (int i = 0; i < length; ++i) {
            (horizontal ? plane.at(i, l) : plane.at(l, i)) = sum * scale;
            // Moves the window one step by adding the value that enters and subtracting the one
            // that leaves, so the cost per pixel does not grow with the radius.
            sum += sample(i + radius + 1) - sample(i - radius);
        }
    }
}

} // namespace

QImage shadowImage(const QImage &caster, const Shadow &shadow, double scale)
{
    if (caster.isNull())
        return QImage();
    const QImage source = caster.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Half the blur radius, in pixels; a negative radius counts as no blur.
    const double sigma = std::max(0.0, shadow.blurRadius()) * scale / 2.0;
    // Three deviations hold nearly all of a Gaussian's spread, so little is lost at the plane's
    // edge.
    const int margin = int(std::ceil(3.0 * sigma)) + 1;

    AlphaPlane plane;
    plane.width = source.width() + 2 * margin;
    plane.height = source.height() + 2 * margin;
    plane.values.assign(size_t(plane.width) * size_t(plane.height), 0.0f);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            plane.at(x + margin, y + margin) = float(qAlpha(row[x])) / 255.0f;
    }
    if (sigma > 0.2) {
        for (int width : boxWidths(sigma)) {
            boxBlur(plane, (width - 1) / 2, true);
            boxBlur(plane, (width - 1) / 2, false);
        }
    }

    // Offsets are y-up; image rows go down.
    const int dx = int(std::lround(shadow.offset().width * scale));
    // An offset height of -2 at scale 2 gives dy = 4, which moves the shadow down the image.
    const int dy = int(std::lround(-shadow.offset().height * scale));
    const QColor color = shadow.color().toRgb();
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(caster.devicePixelRatio());
    result.fill(Qt::transparent);
    for (int y = 0; y < result.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        // Looks backwards from the result to the plane: the pixel shown at y came from y - dy in
        // the caster. Rows and columns outside the plane stay transparent.
        const int py = y - dy + margin;
        if (py < 0 || py >= plane.height)
            continue;
        for (int x = 0; x < result.width(); ++x) {
            const int px = x - dx + margin;
            if (px < 0 || px >= plane.width)
                continue;
            // Rounding in the running sum can leave values slightly below 0 or above 1.
            const float alpha = std::clamp(plane.at(px, py), 0.0f, 1.0f) * float(color.alphaF());
            auto premultiplied = [alpha](float component) { return int(std::lround(component * alpha * 255.0f)); };
            row[x] = qRgba(premultiplied(float(color.redF())), premultiplied(float(color.greenF())),
                           premultiplied(float(color.blueF())), int(std::lround(alpha * 255.0f)));
        }
    }
    return result;
}

void drawShadowOfRect(GraphicsContext &context, const Rect &rect, const QColor &color, const Shadow &shadow)
{
    // 1.5 blur radii are three deviations in points. A radius of 4 with offset (0, -2) gives 6 + 2
    // + 1 = 9 points of room on every side.
    const double reach = std::ceil(1.5 * shadow.blurRadius() + std::max(std::abs(shadow.offset().width),
                                                                        std::abs(shadow.offset().height))) + 1;
    const Rect area = rect.insetBy(-reach, -reach);
    const double scale = context.pixelsPerPoint();
    const QSize pixels(qCeil(area.size.width * scale), qCeil(area.size.height * scale));
    if (pixels.isEmpty())
        return;
    QImage caster(pixels, QImage::Format_ARGB32_Premultiplied);
    caster.fill(Qt::transparent);
    {
        // The painter must end before the caster's pixels are read, hence the inner scope.
        QPainter painter(&caster);
        painter.fillRect(QRectF(reach * scale, reach * scale, rect.size.width * scale, rect.size.height * scale), color);
    }
    QImage image = shadowImage(caster, shadow, scale);
    // Makes the image's size in points match the area, since drawImage() multiplies the source
    // rectangle by this ratio.
    image.setDevicePixelRatio(scale);
    context.drawImage(area, image, Rect(0, 0, area.size.width, area.size.height));
}

} // namespace platform
