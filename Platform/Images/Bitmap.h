#pragma once

#include "Platform/Color/ColorSpace.h"
#include "Platform/Geometry/Rect.h"

#include <QByteArray>

#include <memory>

class QImage;
struct _VipsImage;

namespace platform {

// A decoded image held in memory: 8 bits per component, grey, RGB or CMYK, with or without
// alpha (not premultiplied), with its ICC profile when it had one. CMYK stays CMYK here, so
// that it can be encoded as CMYK again; toImage() converts for the screen. Copies share the
// pixels, which never change once made. Any thread may use a bitmap.
class Bitmap
{
public:
    Bitmap() = default;

    bool isNull() const { return !m_image; }
    int width() const;
    int height() const;
    // Gray, RGB or CMYK; None for the null bitmap.
    ColorSpace::Model model() const;
    bool hasAlpha() const;
    QByteArray iccProfile() const;

    // RGBA8888, RGB888 or Grayscale8 (CMYK and grey with alpha become RGB); null when this
    // bitmap is null or the conversion fails.
    QImage toImage() const;
    // Grey images stay grey, others become RGB, with alpha when the image has one. Qt's
    // premultiplied formats are unpremultiplied.
    static Bitmap fromImage(const QImage &image);

    // The part of the image inside a y-up pixel rectangle (whole pixels, clipped to the image);
    // null when nothing is left.
    Bitmap cropped(const Rect &imageRect) const;

    // For the image layer: the pixels as a libvips image (a new reference the caller releases),
    // and a bitmap made from any libvips image (converted to the form above and copied to
    // memory; takes over the caller's reference). The message tells why the result is null.
    _VipsImage *newVipsReference() const;
    static Bitmap adoptVipsImage(_VipsImage *image, QString *message = nullptr);

private:
    std::shared_ptr<_VipsImage> m_image;
};

} // namespace platform
