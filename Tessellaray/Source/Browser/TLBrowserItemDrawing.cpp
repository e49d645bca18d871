// TLBrowserItem drawn as one cell of a page: contact sheets render cells into images, printing
// into the print view. Everything is in the y-up coordinates of a GraphicsContext.

#include "Tessellaray/Source/Browser/TLBrowserItem.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/ShadowImage.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double innerInset = 4;
// Applied inside innerInset. cellSizeForThumbnailSize() has both margins written out as its own 20
// and 8, so a change to either constant has to be made there as well.
constexpr double imageSideInset = 10;

// One line of text in a y-up rectangle, upright.
void drawLine(platform::GraphicsContext &context, const TLThumbnailTextStyle &style, const QString &text,
              const platform::Rect &rect, const QColor &color)
{
    QPainter &painter = context.painter();
    painter.save();
    // Text is laid out downwards, so the origin moves to the rectangle's top edge and the y axis
    // is turned over. For a rectangle from y 10 to 26, local 0 falls on 26 and local 16 on 10. The
    // save and restore keep the flip from reaching later drawing.
    painter.translate(rect.minX(), rect.maxY());
    painter.scale(1, -1);
    style.drawLine(painter, text, QRectF(0, 0, rect.size.width, rect.size.height), color);
    painter.restore();
}

} // namespace

platform::Size TLBrowserItem::cellSizeForThumbnailSize(int thumbnailSize, const TLThumbnailViewSettings &)
{
    // Both margins on both sides, 2 x 10 and 2 x 4. A thumbnail size of 128 gives a cell of 156,
    // an inner rectangle of 148 and, in mode 1, an image area of exactly 128.
    const float side = float(thumbnailSize) + 20.0f + 8.0f;
    return platform::Size{double(side), double(side)};
}

platform::Rect TLBrowserItem::layoutRect(int kind, const platform::Rect &cellFrame, const TLThumbnailViewSettings &settings)
{
    const platform::Rect inner = cellFrame.insetBy(innerInset, innerInset);
    const int mode = settings.displayMode();
    // In any other mode all kinds get the same inner rectangle, the image included.
    if (mode != 1 && mode != 2)
        return inner;
    const double name = settings.nameLineHeight();
    const double details = settings.detailsLineHeight();
    switch (kind) {
    case CellDetailsLine:
        return mode == 2 ? platform::Rect(inner.minX(), inner.minY() + 4, inner.size.width, details) : platform::Rect();
    case CellNameLine:
        return mode == 2 ? platform::Rect(inner.minX(), inner.minY() + details + 4, inner.size.width, name)
                         : platform::Rect();
    case CellImage:
        if (mode == 1)
            return inner.insetBy(imageSideInset, imageSideInset);
        // Mode 2 stacks upwards from the bottom: details, name, picture. With an inner height of
        // 148, a details line of 12 and a name line of 14, details start at 4, the name at 16 and
        // the picture at 34. Its height is 148 - 44 = 104, so it ends at 138 and leaves 10 above.
        return platform::Rect(inner.minX() + imageSideInset, inner.minY() + name + details + 8,
                              inner.size.width - 2 * imageSideInset, inner.size.height - (name + details + 18));
    default:
        return inner;
    }
}

void TLBrowserItem::drawWithContext(platform::GraphicsContext *context, const platform::Rect &frame,
                                    const TLThumbnailViewSettings &settings)
{
    if (!context)
        return;
    context->saveGraphicsState();
    context->setFillColor(settings.backgroundColor());
    context->fillRect(frame);

    // The thumbnail, or the type's icon while the thumbnail holds no picture.
    TLThumbnail *picture = thumbnail();
    platform::Size pictureSize = picture->size();
    TLScalableImage icon;
    // If the type has no icon either, the icon stays null, drawsIcon is false and the thumbnail
    // itself is asked to draw.
    if (!picture->hasImage()) {
        icon = TLImageExtensions::iconForFileType(TLString::fileTypeTag(type()));
        if (!icon.isNull())
            pictureSize = platform::Size{icon.size.width(), icon.size.height()};
    }
    const bool drawsIcon = !icon.isNull();

    const platform::Rect imageRect = layoutRect(CellImage, frame, settings);
    const platform::Rect natural(platform::Point{0, 0}, pictureSize);
    // Icons only shrink; thumbnails fill the image area.
    platform::Rect target = drawsIcon ? ScaleRect(natural, imageRect, true) : ScaleRectUp(natural, imageRect, true);
    // The target is brought to whole coordinates before it is used, because the shadow, the
    // smoothing test and the picture must all work with the same rectangle.
    target.origin = FloorPoint(target.origin);
    target = RoundRect(target);

    // The shadow falls around the picture's outline, filled in the background colour.
    if (const std::optional<platform::Shadow> shadow = settings.dropShadow(); shadow && !drawsIcon) {
        platform::drawShadowOfRect(*context, target, settings.backgroundColor(), *shadow);
        context->fillRect(target);
    }

    // A second saved state, so that the hints, opacity and composition mode set for the picture
    // are gone again before the text is drawn.
    context->saveGraphicsState();
    QPainter &painter = context->painter();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Smoothing is needed only when the picture is scaled; at its own size it is drawn unsmoothed
    // and stays sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size != picture->size());
    if (drawsIcon) {
        const QImage bitmap = icon.bitmapForScale(context->pixelsPerPoint());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        // The source rectangle is in points, not pixels: a bitmap 128 pixels wide with a device
        // pixel ratio of 2 is 64 wide here.
        context->drawImage(target, bitmap,
                           platform::Rect(0, 0, bitmap.width() / bitmap.devicePixelRatio(),
                                          bitmap.height() / bitmap.devicePixelRatio()));
    } else {
        picture->drawInRect(target, context);
    }
    context->restoreGraphicsState();

    // Only in this mode does layoutRect() give the two lines a place; in mode 1 their rectangles
    // are empty.
    if (settings.displayMode() == 2) {
        drawLine(*context, settings.nameFontStyle(), name(), layoutRect(CellNameLine, frame, settings),
                 settings.textColorPrimary());
        const platform::Rect details = layoutRect(CellDetailsLine, frame, settings);
        // The details are fitted to the line's width before drawing, so the same rectangle serves
        // for both.
        drawLine(*context, settings.detailsFontStyle(),
                 settings.detailsFontStyle().fittedDetails(detailsString(), details.size.width), details,
                 settings.textColorSecondary());
    }
    context->restoreGraphicsState();
}
