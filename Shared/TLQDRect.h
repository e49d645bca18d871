#pragma once

#include <QtGlobal>

// The 16-bit rectangle of older stored files and window positions: four signed integers in
// the order top, left, bottom, right, y growing downwards. Stored files keep each field
// big-endian (see SwapBigQDRectToHost).
struct TLQDRect
{
    qint16 top = 0;
    qint16 left = 0;
    qint16 bottom = 0;
    qint16 right = 0;

    friend bool operator==(const TLQDRect &, const TLQDRect &) = default;
};

static_assert(sizeof(TLQDRect) == 8, "a stored QuickDraw rectangle is eight bytes");
