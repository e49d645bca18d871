/*
 * Declares a Qt Test class in which a slot ending in _data supplies the rows for the slot named
 * without that ending.
 */
#pragma once

#include <QObject>

class TLDrawingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paddedRowBytes_data();
    void paddedRowBytes();
    void noBitmapForImagesUnderOnePoint_data();
    void noBitmapForImagesUnderOnePoint();
    void bitmapIsDrawnOverWhite();
    void bitmapTakesTheBottomLeftOfFractionalSizes();
    void checkerboardTile();
    void checkerboardPattern_data();
    void checkerboardPattern();
};
