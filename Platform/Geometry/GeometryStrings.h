#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"

#include <QString>

namespace platform {

// The text forms of stored points, sizes and rectangles: "{x, y}", "{w, h}" and
// "{{x, y}, {w, h}}". Numbers are written like C's "%g", with as many digits as it takes to
// read the same double back, so whole numbers have no decimal point ("{{0, 0}, {100, 200}}").
QString stringFromPoint(Point point);
QString stringFromSize(Size size);
QString stringFromRect(const Rect &rect);

// Reading is lenient, as stored data written by other hands needs: the numbers are taken in
// order wherever they stand, anything between them is skipped, and a number that is missing
// reads as 0, so an empty or garbled text gives zeros. A number too large or too small for a
// double also reads as 0.
Point pointFromString(const QString &text);
Size sizeFromString(const QString &text);
Rect rectFromString(const QString &text);

} // namespace platform
