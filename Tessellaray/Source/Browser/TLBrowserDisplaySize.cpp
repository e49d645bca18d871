/*
 * Computes the grid's cell sizes and moves thumbnail sizes along multiples of 64, with
 * idealThumbSize measuring its rows through itemSizeForThumbSize.
 */
#include "Tessellaray/Source/Browser/TLBrowserDisplaySize.h"

#include <algorithm>

QSize TLBrowserDisplaySize::itemSizeForThumbSize(qint32 thumbSize, int displayMode)
{
    const qint32 side = thumbSize + 2 * margin;
    const qint32 width = displayMode == metadataDisplayMode ? side + metadataWidth : side;
    return {width, side};
}

qint32 TLBrowserDisplaySize::biggerSize(qint32 size, qint32 maximum)
{
    // The remainder of a negative size is negative too; sizes below zero step up from zero.
    const qint32 base = std::max(size, 0);
    // From 100 the remainder is 36, so 28 is added and 128 results; 128 itself goes to 192.
    return std::min(base + (step - base % step), maximum);
}

qint32 TLBrowserDisplaySize::smallerSize(qint32 size, qint32 minimum)
{
    const qint32 remainder = size % step;
    const qint32 smaller = remainder > 0 ? size - remainder : size - step;
    return std::max(smaller, minimum);
}

qint32 TLBrowserDisplaySize::idealThumbSize(double availableHeight, int displayMode, int lineSpacing)
{
    for (const qint32 size : {384, 320, 256, 192, 128, 64}) {
        // With display mode 0 and a spacing of 16, size 128 needs 2 * 148 + 16 = 312.
        if (2.0 * itemSizeForThumbSize(size, displayMode).height() + lineSpacing <= availableHeight)
            return size;
    }
    return 64;
}
