// One cell of a level's grid and the codes it can hold.
#pragma once

#include <cstdint>

// The code stored in a tile: one decimal digit in the level file. Other codes can occur; they
// draw nothing and act as Rest.
enum TileType : std::int32_t {
    Floor = 0,
    Wall = 1,
    Flame = 2,
    SecretWall = 3,
    Exit = 4,
    PlayerMark = 5,
    Medkit = 6,
};

// The code a map character gives its cell: the character's code as a signed byte, minus that of
// the digit 0. What each code is and does: tile_table.h.
constexpr std::int32_t tileTypeOf(char c) {
    return static_cast<signed char>(c) - '0';
}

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
