#include "level/level.h"

Level::Level() = default;

const Tile* Level::tileAt(std::int32_t col, std::int32_t row) const {
    if (!tiles || col < 0 || row < 0 || col >= width || row >= height) return nullptr;
    return &tiles[static_cast<std::int64_t>(row) * width + col];
}

Tile* Level::tileAt(std::int32_t col, std::int32_t row) {
    return const_cast<Tile*>(static_cast<const Level*>(this)->tileAt(col, row));
}

bool Level::isSolid(std::int32_t col, std::int32_t row) const {
    const Tile* tile = tileAt(col, row);
    return tile != nullptr && tile->solid();
}
