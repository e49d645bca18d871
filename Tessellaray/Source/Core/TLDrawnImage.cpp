/*
 * Runs a drawing callback into one bitmap per density, all covering the same size in points, and
 * packs such bitmaps into an icon from which Qt picks by device pixel ratio.
 */
#include "Tessellaray/Source/Core/TLDrawnImage.h"

#include "Shared/TLString.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

TLScalableImage TLDrawnImage::imageWithSize(QSizeF size, bool templateImage, const std::function<void(QPainter &)> &draw)
{
    TLScalableImage image;
    image.size = size;
    image.isTemplate = templateImage;
    for (const qreal scale : {1.0, 2.0}) {
        // Rounding up keeps a fractional size from being cut off: 10.5 points become 11 pixels at
        // scale 1 and 21 at scale 2.
        QImage bitmap(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                      QImage::Format_ARGB32_Premultiplied);
        if (bitmap.isNull())
            continue;
        bitmap.setDevicePixelRatio(scale);
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the origin down before flipping keeps the drawing inside the bitmap: with height
        // 12, y = 3 lands 9 points below the top.
        painter.translate(0, size.height());
        painter.scale(1, -1);
        draw(painter);
        painter.end();
        // Views that take plain bitmaps (the bezel) tint only what is marked as a template.
        if (templateImage)
            bitmap.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
        image.bitmaps.append(bitmap);
    }
    return image;
}

QIcon TLDrawnImage::iconWithImage(const TLScalableImage &image)
{
    QIcon icon;
    for (const QImage &bitmap : image.bitmaps)
        icon.addPixmap(QPixmap::fromImage(bitmap));
    return icon;
}
