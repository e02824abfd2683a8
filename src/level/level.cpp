/*
 * Looks up cells of a grid whose stored run may stop short of width × height. Reading beyond the
 * run gives one shared floor tile, while heldTile gives null there, because changing the shared
 * tile would change all those squares.
 */
#include "level/level.h"

namespace {

// Every cell of the grid beyond the map line's last character.
const Tile kOpenFloor;

}  // namespace

Level::Level() = default;

const Tile* Level::tileAt(std::int32_t col, std::int32_t row) const {
    if (col < 0 || row < 0 || col >= width || row >= height) return nullptr;
    const std::int64_t index = static_cast<std::int64_t>(row) * width + col;
    return index < tileCount ? &tiles[index] : &kOpenFloor;
}

Tile* Level::heldTile(std::int32_t col, std::int32_t row) {
    if (col < 0 || row < 0 || col >= width || row >= height) return nullptr;
    const std::int64_t index = static_cast<std::int64_t>(row) * width + col;
    return index < tileCount ? &tiles[index] : nullptr;
}

bool Level::isSolid(std::int32_t col, std::int32_t row) const {
    const Tile* tile = tileAt(col, row);
    return tile != nullptr && tile->solid();
}

// With both sizes zero, lookups return null before they reach the freed array.
void Level::unload() {
    tiles.reset();
    tileCount = 0;
    width = 0;
    height = 0;
}
