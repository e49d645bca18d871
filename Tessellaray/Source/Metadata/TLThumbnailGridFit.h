#pragma once

#include <QSize>

#include <optional>

namespace platform {
class CollectionViewLayout;
}

// How the windows that show a handful of thumbnails at once (the folder popover, the
// lightbox) arrange and size them: a near-square grid of at most 4 by 3 cells, each cell the
// thumbnail side and a margin, with the largest thumbnail side that lets the cells fit.
class TLThumbnailGridFit
{
public:
    TLThumbnailGridFit() = delete;

    // A cell is the thumbnail side and this.
    static constexpr int cellMargin = 20;
    static constexpr int smallestSide = 64;
    static constexpr int largestSide = 352;

    // Columns and rows for that many items: ⌈√n⌉ columns and as many rows, one row fewer when
    // the last row would be empty; 4 by 3 above 11 items (the rest scroll); 0 by 0 for none.
    // 1: 1×1, 2: 2×1, 3-4: 2×2, 5-6: 3×2, 7-9: 3×3, 10-11: 4×3.
    static QSize columnsAndRowsForCount(qint64 count);

    // The thumbnail side: 352, 320, ... down to 64 in steps of 32, the largest for which three
    // rows of cells fit the height and, given a width, `columns` cells fit side by side in it;
    // 64 when none fits. Both are what the rows and columns may fill, the section insets
    // already taken off.
    static int thumbSideForSpace(double height, std::optional<double> width, int columns,
                                 const platform::CollectionViewLayout &layout);
};
