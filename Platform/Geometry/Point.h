#pragma once

#include <QMetaType>
#include <QPointF>

class QDebug;

namespace platform {

// A point in y-up coordinates. Converting to and from Qt keeps the numbers as they are:
// turning y-up into Qt's y-down is the business of the screen, window and view wrappers.
struct Point
{
    double x = 0;
    double y = 0;

    QPointF toQPointF() const { return QPointF(x, y); }
    static Point fromQPointF(const QPointF &point) { return Point{point.x(), point.y()}; }

    friend bool operator==(const Point &, const Point &) = default;
};

QDebug operator<<(QDebug debug, const Point &point);

} // namespace platform

Q_DECLARE_METATYPE(platform::Point)
