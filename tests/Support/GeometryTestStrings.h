#pragma once

// Lets QCOMPARE print the geometry values it compares, in their text forms.

#include "Platform/Geometry/GeometryStrings.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

inline char *toString(const Point &point)
{
    return qstrdup(stringFromPoint(point).toUtf8().constData());
}

inline char *toString(const Size &size)
{
    return qstrdup(stringFromSize(size).toUtf8().constData());
}

inline char *toString(const Rect &rect)
{
    return qstrdup(stringFromRect(rect).toUtf8().constData());
}

} // namespace platform
