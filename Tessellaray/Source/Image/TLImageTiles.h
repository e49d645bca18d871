#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"

#include <QImage>

#include <unordered_map>

// The tile grid of a large image view: the zoomed, unrotated content cut into 1024-point
// squares (the last row and column narrower), row 0 at the bottom. Only tiles that have come
// into view are kept as records, so a picture of a gigapixel at zoom 8 costs no more than
// what has been looked at. Each tile keeps its drawn bitmap while the cache allows: the
// bitmaps together stay under a byte limit, the least recently used going first, except the
// tiles in view, which are never dropped.
class TLImageTiles
{
public:
    static constexpr double kTileSide = 1024;
    // Room for the visible tiles of a large screen at a backing scale of 2, and some around.
    static constexpr qint64 kDefaultByteLimit = 256ll * 1024 * 1024;

    struct Tile
    {
        // Content coordinates, y up: the tile's place in the content.
        platform::Rect bounds;
        // Never drawn, or dropped from the cache since: drawn when it next comes into view.
        bool unrendered = true;
        // Marked for drawing, not drawn yet.
        bool needsDisplay = false;
        QImage image;
        quint64 lastUse = 0;
    };

    // A fresh grid of unrendered tiles; a size with a zero side gives no tiles.
    void reset(platform::Size contentSize);
    void clear() { reset(platform::Size()); }

    qint32 rows() const { return m_rows; }
    qint32 cols() const { return m_cols; }
    platform::Rect boundsOfTile(qint32 row, qint32 col) const;
    // The record of a tile in the grid, made unrendered when there is none yet.
    Tile &tileAt(qint32 row, qint32 col);
    // The record when there is one; a tile without one is unrendered.
    const Tile *existingTile(qint32 row, qint32 col) const;

    qint64 byteLimit() const { return m_byteLimit; }
    void setByteLimit(qint64 bytes);
    qint64 byteCount() const { return m_byteCount; }

    // Keeps a drawn bitmap for the tile, then trims the cache, sparing the tiles that meet
    // `visible` (content coordinates).
    void store(Tile &tile, QImage image, platform::Rect visible);
    void touch(Tile &tile) { tile.lastUse = ++m_clock; }
    // Forgets every bitmap: each tile is drawn again when it next comes into view.
    void discardAll();
    // Drops bitmaps, least recently used first, until under the limit; tiles meeting
    // `visible` stay.
    void trim(platform::Rect visible);

private:
    qint64 keyOf(qint32 row, qint32 col) const { return qint64(row) * m_cols + col; }

    std::unordered_map<qint64, Tile> m_tiles;
    qint32 m_rows = 0;
    qint32 m_cols = 0;
    platform::Size m_contentSize;
    qint64 m_byteLimit = kDefaultByteLimit;
    qint64 m_byteCount = 0;
    quint64 m_clock = 0;
};
