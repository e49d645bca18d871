#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Screens/ScreenCapture.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <optional>

namespace platform {
class GraphicsContext;
}

// A picture of the interface: a size in points drawn by one or more representations. A
// representation is a bitmap (its pixel size over the point size is its device pixel ratio,
// which the QImage carries) or a scalable picture (an icon, usually from SVG) that is rendered
// at whatever size is asked for. A template image is a shape in its alpha channel whose
// colours do not matter; it is tinted when drawn.
struct TLScalableImage
{
    QSizeF size;
    QList<QImage> bitmaps;
    QIcon vector; // the scalable representation, when there is one
    bool isTemplate = false;

    TLScalableImage() = default;
    // One bitmap; the size is its pixel size over its device pixel ratio.
    explicit TLScalableImage(const QImage &bitmap, bool templateImage = false);
    // A scalable picture shown at the given size in points.
    TLScalableImage(const QIcon &icon, QSizeF pointSize, bool templateImage = false);

    // No representation, or no area.
    bool isNull() const;
    bool isVectorOnly() const { return bitmaps.isEmpty() && !vector.isNull(); }

    // A bitmap at the given density: the bitmap of that density when there is one, else the
    // scalable picture rendered, else the densest bitmap redrawn. A null image for a null one.
    QImage bitmapForScale(qreal devicePixelRatio) const;
};

// The small images of the interface and the encoding of images.
class TLImageExtensions
{
public:
    // Keys of buttonImagesForTemplate().
    static const QString hudNormalKey;        // "hud_normal"
    static const QString hudNormalPressedKey; // "hud_normal_pressed"
    static const QString hudOnKey;            // "hud_on"
    static const QString hudOnPressedKey;     // "hud_on_pressed"

    // The icon of a file type given as a filename extension ("jpg"), a quoted four-character
    // code ("'docu'") or a type identifier ("public.jpeg"): the desktop icon theme's icon for
    // its MIME type, else the generic document icon (the theme's, else the one we ship).
    // 512 by 512 points; the same image (equal cache keys) for the same type on later calls.
    // Null for an empty type. Main thread only.
    static TLScalableImage iconForFileType(const QString &type);

    // A white pill with a red pill inside and the number in white.
    static TLScalableImage imageWithBadgeForNumber(qint32 number, qreal devicePixelRatio = 1);

    // The desktop in a rectangle of y-up global coordinates, over light grey; with windows
    // given (their pictures, platform::WindowPictures::of), only those windows (the first in
    // front). Null where the desktop cannot be read (no display, or a platform that refuses
    // screen capture).
    static TLScalableImage
    imageWithScreenShotOfDesktopInRect(const platform::Rect &rect,
                                       const QList<platform::ScreenCapture::Layer> &windows);

    // Normal, pressed, on and on-pressed images of a template button, each the template's
    // shape in that state's colour. Empty when the template cannot be drawn.
    static QMap<QString, TLScalableImage> buttonImagesForTemplate(const TLScalableImage &image);

    // Fills the template's shape within the rectangle with the colour. Does nothing for an
    // image that is not a template.
    static void drawTemplateInRect(const TLScalableImage &image, platform::GraphicsContext &context,
                                   const platform::Rect &rect, const QColor &color);

    // The template's shape filled with the colour, with an inner shadow within the shape and
    // a drop shadow around it (either may be absent). One representation per representation
    // of the template, at the same pixel sizes.
    static TLScalableImage imageForTemplateWithColor(const TLScalableImage &image, const QColor &color,
                                                     const std::optional<platform::Shadow> &innerShadow,
                                                     const std::optional<platform::Shadow> &dropShadow);

    // The image drawn through the transform (y-up), centred in a new image as large as the
    // bounds of the transformed image. Null without a transform.
    static TLScalableImage
    imageByApplyingAffineTransform(const TLScalableImage &image,
                                   const std::optional<platform::AffineTransform> &transform);

    // JPEG data; compression runs from 0 (smallest) to 1 (best quality). A size that is not
    // zero and differs from the image's size redraws the image at that size (1 pixel per
    // point); otherwise the first representation is encoded as it is. Transparent parts come
    // out black. Empty when there is nothing to encode.
    static QByteArray JPEGRepresentationWithCompression(const TLScalableImage &image, float compression);
    static QByteArray JPEGRepresentationWithSize(const TLScalableImage &image, QSizeF size,
                                                 float compression);
    // PNG data of the first representation. Quick PNGs are compressed with the least effort:
    // larger, but several times faster to make, for pictures that are decoded again at once.
    static QByteArray PNGRepresentation(const TLScalableImage &image, bool quick = false);
};
