/*
 * Keeps the records and bitmaps of a tile grid, created as tiles are asked for. Storing a bitmap
 * updates the byte count, stamps the tile with a growing clock and trims; trimming erases whole
 * records, so a dropped tile comes back as unrendered.
 */
#include "Tessellaray/Source/Image/TLImageTiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

void TLImageTiles::reset(platform::Size contentSize)
{
    // Keys are built from the column count, so old records must go before it changes.
    m_tiles.clear();
    m_byteCount = 0;
    m_rows = 0;
    m_cols = 0;
    m_contentSize = contentSize;
    if (!(contentSize.width > 0 && contentSize.height > 0))
        return;
    m_rows = static_cast<qint32>(std::ceil(contentSize.height / kTileSide));
    m_cols = static_cast<qint32>(std::ceil(contentSize.width / kTileSide));
}

// The last row and column take what remains: a width of 2500 gives a third column of 452.
platform::Rect TLImageTiles::boundsOfTile(qint32 row, qint32 col) const
{
    return platform::Rect(col * kTileSide, row * kTileSide, std::min(kTileSide, m_contentSize.width - col * kTileSide),
                          std::min(kTileSide, m_contentSize.height - row * kTileSide));
}

TLImageTiles::Tile &TLImageTiles::tileAt(qint32 row, qint32 col)
{
    auto [place, made] = m_tiles.try_emplace(keyOf(row, col));
    if (made)
        place->second.bounds = boundsOfTile(row, col);
    return place->second;
}

const TLImageTiles::Tile *TLImageTiles::existingTile(qint32 row, qint32 col) const
{
    const auto place = m_tiles.find(keyOf(row, col));
    return place == m_tiles.end() ? nullptr : &place->second;
}

void TLImageTiles::setByteLimit(qint64 bytes)
{
    m_byteLimit = std::max<qint64>(0, bytes);
}

void TLImageTiles::store(Tile &tile, QImage image, platform::Rect visible)
{
    // The old bitmap's bytes come off before it is replaced, so redrawing a tile does not count it
    // twice.
    m_byteCount -= tile.image.sizeInBytes();
    tile.image = std::move(image);
    m_byteCount += tile.image.sizeInBytes();
    tile.needsDisplay = false;
    touch(tile);
    trim(visible);
}

void TLImageTiles::discardAll()
{
    m_tiles.clear();
    m_byteCount = 0;
}

void TLImageTiles::trim(platform::Rect visible)
{
    if (m_byteCount <= m_byteLimit)
        return;
    // Candidates are copied out first because erasing would invalidate the map's iteration; pairs
    // sort by last use.
    std::vector<std::pair<quint64, qint64>> candidates;
    for (const auto &[key, tile] : m_tiles) {
        if (!tile.image.isNull() && !tile.bounds.intersects(visible))
            candidates.emplace_back(tile.lastUse, key);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto &[lastUse, key] : candidates) {
        if (m_byteCount <= m_byteLimit)
            break;
        // A tile without a record is unrendered: it is drawn again when it comes back.
        const auto place = m_tiles.find(key);
        m_byteCount -= place->second.image.sizeInBytes();
        m_tiles.erase(place);
    }
}
