/*
 * Works out a grid's shape from an item count, and the thumbnail side from the space.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailGridFit.h"

#include "Platform/CollectionView/CollectionViewLayout.h"

#include <cmath>

QSize TLThumbnailGridFit::columnsAndRowsForCount(qint64 count)
{
    if (count <= 0)
        return QSize(0, 0);
    if (count > 11)
        return QSize(4, 3);
    const int columns = int(std::ceil(std::sqrt(double(count))));
    // For 5 items, 9 - 5 = 4 cells are spare, at least a row of 3, so 2 rows do.
    const int rows = columns * columns - count >= columns ? columns - 1 : columns;
    return QSize(columns, rows);
}

int TLThumbnailGridFit::thumbSideForSpace(double height, std::optional<double> width, int columns,
                                          const platform::CollectionViewLayout &layout)
{
    const auto fits = [&](int side) {
        const int cell = side + cellMargin;
        if (3 * cell + 2 * layout.minimumLineSpacing() > height)
            return false;
        return !width || columns * cell + (columns - 1) * layout.minimumInteritemSpacing() <= *width;
    };
    // Starts one step high, so 352 is tried first; 64 is returned untested.
    int side = largestSide + 32;
    do {
        side -= 32;
    } while (side > smallestSide && !fits(side));
    return side;
}
