// One cell of a level's grid; the codes it can hold are the tile table's.
#pragma once

#include <cstdint>

#include "level/tile_table.h"

class Tile {
public:
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    bool solid() const { return solid_ != 0; }
    void setSolid(bool solid) { solid_ = solid ? 1 : 0; }

private:
    // Cells the map line does not reach keep this: plain floor.
    std::int32_t type_ = Floor;
    std::uint8_t solid_ = 0;
};
