#pragma once

#include <QMetaType>
#include <QSizeF>

class QDebug;

namespace platform {

// A width and a height; either may be negative or fractional, as the geometry works them out.
struct Size
{
    double width = 0;
    double height = 0;

    QSizeF toQSizeF() const { return QSizeF(width, height); }
    static Size fromQSizeF(const QSizeF &size) { return Size{size.width(), size.height()}; }

    friend bool operator==(const Size &, const Size &) = default;
};

QDebug operator<<(QDebug debug, const Size &size);

} // namespace platform

Q_DECLARE_METATYPE(platform::Size)
