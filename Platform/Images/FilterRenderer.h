#pragma once

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/Filter.h"

#include <QList>

namespace platform {

// Runs image filters of the catalogue over a bitmap, in order. While they work the picture's
// edge pixels are extended outwards, so blurs and samples near the border see the border
// colour instead of black; the result is cut back to the input's size. Number inputs are
// brought into their accepted range first (Filter::clampedNumber), so stored values cannot
// ask for unbounded work. Grey and CMYK pictures come out as RGB; alpha passes through
// unchanged. Null, with the reason in message, when the input is null or libvips fails; an
// empty list gives the input itself. Any thread may call this.
Bitmap applyFilters(const Bitmap &input, const QList<Filter> &filters, QString *message = nullptr);

// How many pixels the picture is extended by on each side while the filters run: as far as
// the filters read outside it, but never more than the picture's larger side. Filters that
// reach further read their samples clamped to the extended picture, and a wider band of
// repeated edge pixels would only cost time and memory.
int filterBorder(const QList<Filter> &filters, int width, int height);

} // namespace platform
