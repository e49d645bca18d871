#pragma once

#include "Shared/TLImageExtensions.h"

#include <QIcon>
#include <QSizeF>

#include <functional>

class QPainter;

// Small interface images drawn in code (label dots, rating stars): the drawing runs once per
// density, in points with y growing upwards from the bottom-left corner, so shapes are
// written as measured.
class TLDrawnImage
{
public:
    TLDrawnImage() = delete;

    // Bitmaps at 1 and 2 pixels per point, transparent where nothing is drawn.
    static TLScalableImage imageWithSize(QSizeF size, bool templateImage,
                                         const std::function<void(QPainter &)> &draw);
    // Every bitmap of the image, for menus and buttons.
    static QIcon iconWithImage(const TLScalableImage &image);
};
