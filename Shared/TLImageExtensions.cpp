/*
 * Paints, tints, transforms and encodes pictures held as bitmaps, an icon or both. A helper first
 * picks or renders plain bitmaps from the TLScalableImage. New transparent bitmaps are then
 * painted in layers clipped by alpha masks, and the outcome is wrapped up again with its size in
 * points or written out as JPEG or PNG data. Failure is reported through null images and empty
 * data. The one state kept between calls is the icon cache, dropped when the application object
 * goes.
 */
#include "Shared/TLImageExtensions.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShadowImage.h"
#include "Platform/Types/FileTypeIcon.h"
#include "Platform/Types/TypeRegistry.h"
#include "Shared/TLColorSpace.h"
#include "Shared/TLShadow.h"
#include "Shared/TLString.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

const QString TLImageExtensions::hudNormalKey = QStringLiteral("hud_normal");
const QString TLImageExtensions::hudNormalPressedKey = QStringLiteral("hud_normal_pressed");
const QString TLImageExtensions::hudOnKey = QStringLiteral("hud_on");
const QString TLImageExtensions::hudOnPressedKey = QStringLiteral("hud_on_pressed");

namespace {

constexpr double iconSide = 512;

// A transparent bitmap of `pixels` showing `points`, in the calibrated RGB space.
QImage newBitmap(QSize pixels, QSizeF points)
{
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return bitmap;
    // The density comes from the widths alone: 200 pixels for 100 points give 2. Painters opened
    // on the bitmap then work in points, so it is set before any drawing.
    if (points.width() > 0)
        bitmap.setDevicePixelRatio(pixels.width() / points.width());
    bitmap.setColorSpace(GetCalibratedRGBColorSpace().toQColorSpace());
    // A new QImage holds undefined pixels, so it must be cleared before layers are blended onto
    // it.
    bitmap.fill(Qt::transparent);
    return bitmap;
}

QSize pixelSize(QSizeF points, qreal scale)
{
    // Fractions of a pixel are cut off: 33.5 points at density 1 give 33 pixels. A side under one
    // pixel becomes 0, and newBitmap() then returns a null image.
    return QSize(int(points.width() * scale), int(points.height() * scale));
}

// `layer` kept only where `mask` is opaque (the mask's alpha scaled to the layer's pixels).
QImage masked(QImage layer, const QImage &mask)
{
    QPainter painter(&layer);
    // DestinationIn multiplies what the layer already holds by the mask's alpha: 255 keeps a
    // pixel, 0 clears it, 128 leaves about half. The mask's colours play no part.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), layer.deviceIndependentSize()), mask);
    return layer;
}

// The shape of `shape` in one colour, at the same size and density.
QImage tinted(const QImage &shape, const QColor &color)
{
    QImage layer = newBitmap(shape.size(), shape.deviceIndependentSize());
    if (layer.isNull())
        return layer;
    // The whole area is filled and then cut out, so a translucent colour keeps its own alpha,
    // multiplied by the shape's.
    layer.fill(color);
    return masked(layer, shape);
}

void composite(QImage &destination, const QImage &layer)
{
    QPainter painter(&destination);
    painter.drawImage(QPointF(0, 0), layer);
}

// The bitmaps that stand for an image when it is redrawn pixel by pixel: its own bitmaps
// when it has nothing else, else the whole image drawn at 1 and 2 pixels per point.
QList<QImage> sourceBitmaps(const TLScalableImage &image)
{
    if (image.isNull())
        return {};
    if (image.vector.isNull())
        return image.bitmaps;
    QList<QImage> bitmaps;
    for (qreal scale : {1.0, 2.0}) {
        // An own bitmap of this density is preferred; the icon is rendered only where there is
        // none.
        const QImage bitmap = image.bitmapForScale(scale);
        if (!bitmap.isNull())
            bitmaps.append(bitmap);
    }
    return bitmaps;
}

// The two masks of a template: A is the template drawn over white in grey (the shape dark
// on white), B its inverse (the shape light on black). Kept as alpha so they can clip.
struct TemplateMasks
{
    QImage a;
    QImage b;
};

TemplateMasks templateMasks(const QImage &bitmap)
{
    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TemplateMasks masks{QImage(source.size(), QImage::Format_Alpha8),
                        QImage(source.size(), QImage::Format_Alpha8)};
    if (source.isNull() || masks.a.isNull() || masks.b.isNull())
        return {};
    masks.a.setDevicePixelRatio(bitmap.devicePixelRatio());
    masks.b.setDevicePixelRatio(bitmap.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *a = masks.a.scanLine(y);
        uchar *b = masks.b.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // Premultiplied source over white.
            const int uncovered = 255 - qAlpha(row[x]);
            // A premultiplied channel is at most its alpha, so no sum passes 255. Opaque black
            // gives a 0 and b 255, a clear pixel a 255 and b 0, and black at alpha 128 gives a 127
            // and b 128.
            const int grey =
                qGray(qRed(row[x]) + uncovered, qGreen(row[x]) + uncovered, qBlue(row[x]) + uncovered);
            a[x] = uchar(grey);
            b[x] = uchar(255 - grey);
        }
    }
    return masks;
}

// Builds the picture from the bottom up: drop shadow, colour, inner shadow. The result takes its
// density from points and the masks take theirs from bitmap, so the two have to agree. If the
// masks cannot be made, a blank bitmap comes back.
QImage templateWithColor(const QImage &bitmap, QSizeF points, const QColor &color,
                         const std::optional<platform::Shadow> &innerShadow,
                         const std::optional<platform::Shadow> &dropShadow)
{
    QImage result = newBitmap(bitmap.size(), points);
    const TemplateMasks masks = templateMasks(bitmap);
    if (result.isNull() || masks.a.isNull())
        return result;
    const qreal scale = points.width() > 0 ? bitmap.width() / points.width() : 1.0;
    // The drop shadow is the shadow of the shape, seen outside it; the inner shadow is the
    // shadow of everything but the shape, seen inside it.
    if (dropShadow)
        composite(result, masked(platform::shadowImage(masks.b, *dropShadow, scale), masks.a));
    // The colour goes under the inner shadow, which has to darken it. Mask A has already cut the
    // drop shadow out of the shape, so a translucent colour does not show it through.
    composite(result, tinted(masks.b, color));
    if (innerShadow)
        composite(result, masked(platform::shadowImage(masks.a, *innerShadow, scale), masks.b));
    return result;
}

QImage firstBitmap(const TLScalableImage &image)
{
    if (!image.bitmaps.isEmpty())
        return image.bitmaps.first();
    return image.bitmapForScale(1);
}

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        qWarning("TLImageExtensions: %s", qPrintable(writer.errorString()));
        // Whatever the writer put into data before failing is thrown away, so callers do not get
        // half a file.
        return {};
    }
    return data;
}

QString mimeTypeForTypeName(const QString &type)
{
    QString identifier;
    // Six characters are two quotes and the four of the code: "'docu'" is looked up as docu.
    if (type.size() == 6 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
        identifier = platform::TypeRegistry::identifierForOSType(type.mid(1, 4));
    else if (platform::TypeRegistry::isDeclared(type))
        identifier = type;
    else
        identifier = platform::TypeRegistry::identifierForExtension(type);
    if (!identifier.isEmpty())
        return platform::TypeRegistry::preferredMimeType(identifier);
    if (type.contains(QLatin1Char('\'')))
        return {};
    // MatchExtension goes by the name alone, so no such file needs to exist. "jpg" is asked as
    // "file.jpg"; an extension Qt does not know gives application/octet-stream.
    return QMimeDatabase()
        .mimeTypeForFile(QStringLiteral("file.") + type, QMimeDatabase::MatchExtension)
        .name();
}

} // namespace

TLScalableImage::TLScalableImage(const QImage &bitmap, bool templateImage)
    : size(bitmap.deviceIndependentSize()), isTemplate(templateImage)
{
    if (!bitmap.isNull())
        bitmaps.append(bitmap);
}

TLScalableImage::TLScalableImage(const QIcon &icon, QSizeF pointSize, bool templateImage)
    : size(pointSize), vector(icon), isTemplate(templateImage)
{
}

bool TLScalableImage::isNull() const
{
    // Written as a negated test so that a side that is not a number counts as null too.
    return !(size.width() > 0 && size.height() > 0) || (bitmaps.isEmpty() && vector.isNull());
}

QImage TLScalableImage::bitmapForScale(qreal devicePixelRatio) const
{
    if (isNull() || !(devicePixelRatio > 0))
        return QImage();
    for (const QImage &bitmap : bitmaps) {
        // Densities come from divisions and need not be exact, so a small difference is accepted:
        // 1.995 serves for 2, 1.5 does not.
        if (std::abs(bitmap.devicePixelRatio() - devicePixelRatio) < 0.01)
            return bitmap;
    }
    QImage result = newBitmap(pixelSize(size, devicePixelRatio), size);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(QPointF(0, 0), size);
    if (!vector.isNull()) {
        // Icons are not scaled up by QIcon itself; the painter does it.
        painter.drawPixmap(bounds, vector.pixmap(result.size()), QRectF());
    } else {
        // The densest bitmap is the one with the most pixels across. isNull() has ruled out an
        // empty list when there is no icon, so the iterator can be dereferenced.
        const auto densest =
            std::max_element(bitmaps.cbegin(), bitmaps.cend(),
                             [](const QImage &l, const QImage &r) { return l.width() < r.width(); });
        painter.drawImage(bounds, *densest);
    }
    painter.end();
    if (isTemplate)
        result.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
    return result;
}

TLScalableImage TLImageExtensions::iconForFileType(const QString &type)
{
    if (type.isEmpty())
        return {};
    // Kept while the application lives (icon engines must not outlive it).
    static QHash<QString, TLScalableImage> *cache = nullptr;
    if (!cache) {
        cache = new QHash<QString, TLScalableImage>;
        // The routine runs when the application object is destroyed. Resetting the pointer lets a
        // later application object start with a new cache.
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    const auto cached = cache->constFind(type);
    if (cached != cache->constEnd())
        return *cached;
    QIcon icon = platform::FileTypeIcon::iconForMimeType(mimeTypeForTypeName(type));
    if (icon.isNull())
        icon = platform::FileTypeIcon::genericDocumentIcon();
    // Nothing is cached on failure, so the next call tries again.
    if (icon.isNull())
        return {};
    const TLScalableImage image(icon, QSizeF(iconSide, iconSide));
    cache->insert(type, image);
    return image;
}

TLScalableImage TLImageExtensions::imageWithBadgeForNumber(qint32 number, qreal devicePixelRatio)
{
    const QString text = QString::number(number);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    // The 18 and 10 are the margins that textRect takes off again, 9 at each side and 5 above and
    // below. Text 14 wide and 14 high gives a badge of 32 by 24, a white pill of 28 by 20 and a
    // red one of 24 by 16.
    const QSizeF size(metrics.horizontalAdvance(text) + 18, metrics.height() + 10);
    QImage bitmap = newBitmap(pixelSize(size, devicePixelRatio), size);
    if (bitmap.isNull())
        return {};

    const QRectF bounds(QPointF(0, 0), size);
    const QRectF outer = bounds.adjusted(2, 2, -2, -2);
    const QRectF inner = outer.adjusted(2, 2, -2, -2);
    const QRectF textRect = bounds.adjusted(9, 5, -9, -5);
    auto pill = [](const QRectF &rect) {
        QPainterPath path;
        path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        return path;
    };

    QImage whitePill = newBitmap(bitmap.size(), size);
    {
        QPainter painter(&whitePill);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(pill(outer), Qt::white);
    }
    const platform::Shadow shadow = TLShadow::shadowWithColor(QColor::fromRgbF(0, 0, 0, 0.5), {0, -1}, 1);
    composite(bitmap, platform::shadowImage(whitePill, shadow, devicePixelRatio));
    composite(bitmap, whitePill);

    // Opened only now, because composite() opens its own painter on this bitmap and Qt allows one
    // at a time.
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(pill(inner), Qt::red);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();
    TLScalableImage badge(bitmap);
    // Restores the exact size, which cutting to whole pixels blurs. At density 1, 32.6 by 24
    // points become 32 by 24 pixels, and the constructor reads those back as about 32.6 by 24.45.
    badge.size = size;
    return badge;
}

TLScalableImage
TLImageExtensions::imageWithScreenShotOfDesktopInRect(const platform::Rect &rect,
                                                      const QList<platform::ScreenCapture::Layer> &windows)
{
    const QImage capture = platform::ScreenCapture::capture(rect, windows);
    if (capture.isNull())
        return {};
    // As many points as the capture has pixels.
    QImage bitmap = newBitmap(capture.size(), capture.size());
    if (bitmap.isNull())
        return {};
    bitmap.fill(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
    QPainter painter(&bitmap);
    // The target is spelled out in pixels, so a density carried by the capture cannot shrink it.
    painter.drawImage(QRect(QPoint(0, 0), capture.size()), capture);
    painter.end();
    return TLScalableImage(bitmap);
}

QMap<QString, TLScalableImage> TLImageExtensions::buttonImagesForTemplate(const TLScalableImage &image)
{
    const QList<QImage> source = sourceBitmaps(image);
    if (source.isEmpty())
        return {};
    const QList<std::pair<QString, QColor>> colors{
        {hudNormalKey, QColor::fromRgbF(0.8f, 0.8f, 0.8f)},
        {hudNormalPressedKey, QColor::fromRgbF(0.6f, 0.6f, 0.6f)},
        {hudOnKey, QColor::fromRgbF(0.8f, 0.4f, 0.0f)},
        {hudOnPressedKey, QColor::fromRgbF(0.6f, 0.3f, 0.0f)},
    };
    QMap<QString, TLScalableImage> images;
    for (const auto &[key, color] : colors) {
        // isTemplate stays false: these images carry their final colours, and drawTemplateInRect()
        // skips them.
        TLScalableImage state;
        state.size = image.size;
        for (const QImage &bitmap : source)
            state.bitmaps.append(tinted(bitmap, color));
        images.insert(key, state);
    }
    return images;
}

void TLImageExtensions::drawTemplateInRect(const TLScalableImage &image, platform::GraphicsContext &context,
                                           const platform::Rect &rect, const QColor &color)
{
    if (!image.isTemplate || image.isNull() || rect.isEmpty())
        return;
    const qreal deviceScale =
        context.painter().device() ? context.painter().device()->devicePixelRatioF() : 1.0;
    // The density is worked out for the target, not the image: 16 points shown 32 wide on a device
    // of density 2 ask for 4, so an icon is rendered 64 pixels wide instead of being stretched.
    const QImage bitmap = image.bitmapForScale(deviceScale * rect.size.width / image.size.width());
    if (bitmap.isNull())
        return;
    const QImage shape = tinted(bitmap, color);
    const QSizeF points = shape.deviceIndependentSize();
    context.saveGraphicsState();
    context.drawImage(rect, shape, platform::Rect(0, 0, points.width(), points.height()));
    context.restoreGraphicsState();
}

TLScalableImage
TLImageExtensions::imageForTemplateWithColor(const TLScalableImage &image, const QColor &color,
                                             const std::optional<platform::Shadow> &innerShadow,
                                             const std::optional<platform::Shadow> &dropShadow)
{
    TLScalableImage result;
    result.size = image.size;
    for (const QImage &bitmap : sourceBitmaps(image))
        result.bitmaps.append(templateWithColor(bitmap, image.size, color, innerShadow, dropShadow));
    return result;
}

TLScalableImage
TLImageExtensions::imageByApplyingAffineTransform(const TLScalableImage &image,
                                                  const std::optional<platform::AffineTransform> &transform)
{
    if (!transform || image.isNull())
        return {};
    const double width = image.size.width();
    const double height = image.size.height();
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // All four corners are needed, since a turn or mirroring can make any of them the outermost. A
    // quarter turn makes 100 by 50 into 50 by 100.
    for (const platform::Point corner : {platform::Point{0, 0}, platform::Point{width, 0},
                                         platform::Point{0, height}, platform::Point{width, height}}) {
        const platform::Point mapped = transform->map(corner);
        minX = std::min(minX, mapped.x);
        maxX = std::max(maxX, mapped.x);
        minY = std::min(minY, mapped.y);
        maxY = std::max(maxY, mapped.y);
    }
    const QSizeF size(maxX - minX, maxY - minY);
    // Also stops transforms that flatten the image and sizes that are not numbers.
    if (!(size.width() >= 1 && size.height() >= 1))
        return {};

    qreal scale = 1;
    for (const QImage &bitmap : image.bitmaps)
        scale = std::max(scale, bitmap.devicePixelRatio());
    const QImage source = image.bitmapForScale(scale);
    // Rounding noise of the transform must not add a pixel.
    QImage bitmap = newBitmap(
        QSize(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6))),
        size);
    if (source.isNull() || bitmap.isNull())
        return {};
    {
        QPainter painter(&bitmap);
        platform::GraphicsContext context(painter, size.height());
        // The transformed image centred in the new one, whatever translation the transform
        // carries: the centre of the image goes to the centre of the bounds.
        const platform::Point centre = transform->map(platform::Point{width / 2, height / 2});
        // The shift comes after the transform. A quarter turn takes the centre of a 100 by 50
        // image from (50, 25) to (-25, 50); the new bounds are 50 by 100 with their centre at (25,
        // 50), so the shift is (50, 0).
        const platform::AffineTransform placed = transform->followedBy(platform::AffineTransform::translation(
            size.width() / 2 - centre.x, size.height() / 2 - centre.y));
        // Qt applies the left factor first, so the image is placed in the new bounds and then goes
        // through the mapping the painter already had.
        painter.setWorldTransform(placed.toQTransform() * painter.worldTransform());
        context.drawImage(platform::Rect(0, 0, width, height), source, platform::Rect(0, 0, width, height));
    }
    TLScalableImage result(bitmap);
    result.size = size;
    return result;
}

QByteArray TLImageExtensions::JPEGRepresentationWithCompression(const TLScalableImage &image,
                                                                float compression)
{
    return JPEGRepresentationWithSize(image, QSizeF(0, 0), compression);
}

QByteArray TLImageExtensions::JPEGRepresentationWithSize(const TLScalableImage &image, QSizeF size,
                                                         float compression)
{
    if (image.isNull())
        return {};
    // A size with a side of 0 or less counts as no size at all, and the first bitmap is encoded
    // unscaled.
    const bool redraw = size.width() > 0 && size.height() > 0 && size != image.size;
    const QImage source = redraw ? image.bitmapForScale(1).scaled(pixelSize(size, 1), Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation)
                                 : firstBitmap(image);
    if (source.isNull())
        return {};
    // JPEG has no alpha: transparent parts become black.
    QImage opaque(source.size(), QImage::Format_RGB32);
    opaque.setColorSpace(source.colorSpace());
    // Has to match the source: with density 1 here, a bitmap of density 2 would cover only a
    // quarter of the area.
    opaque.setDevicePixelRatio(source.devicePixelRatio());
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        painter.drawImage(QPoint(0, 0), source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // 0.85 gives 85; values outside 0 to 1 end at 0 or 100.
    const int quality = std::clamp(int(std::lround(double(compression) * 100.0)), 0, 100);
    return encoded(opaque, "jpeg", quality);
}

QByteArray TLImageExtensions::PNGRepresentation(const TLScalableImage &image, bool quick)
{
    // Qt's PNG writer maps the quality onto zlib's levels, from 100 (none) to 0 (the best):
    // 80 is zlib's fastest that still compresses.
    return encoded(firstBitmap(image), "png", quick ? 80 : -1);
}
