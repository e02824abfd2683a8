// A window of another grid as a level of its own.
#include "level/level.h"
#include "level/tile_table.h"

void Level::holdWindow(const std::int32_t* types, std::int32_t gridWidth, std::int32_t left,
                       std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // The old grid goes before the check, so a refused rectangle leaves hasCells false.
    tiles.reset();
    tileCount = 0;
    width = 0;
    height = 0;
    if (types == nullptr || right < left || bottom < top) return;
    width = right - left + 1;
    height = bottom - top + 1;
    tileCount = std::int64_t{width} * height;
    tiles.reset(new Tile[static_cast<std::size_t>(tileCount)]);
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x) {
            // Source and window are each indexed by their own width: with gridWidth 10, left 3,
            // top 2 and right 5, square (4, 3) is read from element 34 and stored in element 4.
            // The rectangle must lie inside the source grid, as nothing here clips it.
            const std::int32_t type =
                types[static_cast<std::size_t>(y) * static_cast<std::size_t>(gridWidth) +
                      static_cast<std::size_t>(x)];
            Tile& tile = tiles[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x - left)];
            tile.setType(type);
            tile.setSolid(solidType(type));
        }
}
