#pragma once

#include <QSize>
#include <QtGlobal>


// The sizes of a browser window's grid: the cell around a thumbnail, the Bigger and Smaller
// steps, and the largest thumbnail size at which two rows fit a height.
class TLBrowserDisplaySize
{
public:
    TLBrowserDisplaySize() = delete;

    static constexpr int step = 64;
    // Space on each side of a thumbnail, and the text beside it in display mode 3.
    static constexpr int margin = 10;
    static constexpr int metadataWidth = 2 * margin + 290;
    static constexpr int metadataDisplayMode = 3;

    static QSize itemSizeForThumbSize(qint32 thumbSize, int displayMode);
    // The next multiple of 64 above (a whole step from a multiple), no larger than maximum.
    static qint32 biggerSize(qint32 size, qint32 maximum);
    // The next multiple of 64 below (a whole step from a multiple), no smaller than minimum.
    static qint32 smallerSize(qint32 size, qint32 minimum);
    // The largest of 384, 320, 256, 192, 128 and 64 whose two rows of cells and one line
    // spacing fit the height; 64 when none does.
    static qint32 idealThumbSize(double availableHeight, int displayMode, int lineSpacing);
};
